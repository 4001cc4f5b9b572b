// A failure as the tool's trapped procedures see it: a number and the
// platform's or component's own description. Anything that can fail inside a
// trapped step throws this (or any std::exception, read as number 0).
#pragma once

#include <stdexcept>
#include <string>

namespace quill {

// The numbers that callers tell apart; the rest only travel in descriptions.
inline constexpr int kErrInvalidCall = 5;
inline constexpr int kErrSubscriptOutOfRange = 9;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrObjectNotSet = 91;
inline constexpr int kErrAutomation = 440;
inline constexpr int kErrCannotCreateObject = 429;
inline constexpr int kErrDialogBufferTooSmall = 20476;
inline constexpr int kErrListIndexOutOfBounds = 35600;

class Error : public std::runtime_error {
 public:
  Error(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// The description that the platform gives for these numbers.
std::string DescribeError(int number);

// Throws Error(number, DescribeError(number)).
[[noreturn]] void Raise(int number);

}  // namespace quill
