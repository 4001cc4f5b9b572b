// The application error report and the trap that trapped procedures run
// their numbered statements under: a failing statement is reported and the
// procedure carries on with the next one.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/host.h"

namespace quill {

// Where the report asks the user to send a screenshot.
inline constexpr std::string_view kSupportAddress = "support@tarnwick.example";
inline constexpr std::string_view kErrorReportCaption = "Application Error";

// "in " + project + "2021/08/31." + module + "." + procedure + " ".
std::string ErrorLocation(std::string_view project, std::string_view module,
                          std::string_view procedure);
// The usual project prefix; only the folder scan uses another.
inline std::string ErrorLocation(std::string_view module,
                                 std::string_view procedure) {
  return ErrorLocation("Brackenlode", module, procedure);
}

// description CR LF location "at line " N CR CR "Please email ..." address.
std::string BuildErrorReportText(std::string_view description,
                                 std::string_view location, int line);

// The description a caught exception carries.
std::string DescribeException(const std::exception& e);

class Trap {
 public:
  Trap(ErrorSink* sink, std::string location)
      : sink_(sink), location_(std::move(location)) {}

  // Runs one numbered statement. A failure is reported with `line` and
  // swallowed; returns whether the statement completed.
  template <class Step>
  bool Run(int line, Step&& step) {
    try {
      std::forward<Step>(step)();
      return true;
    } catch (const std::exception& e) {
      Report(line, DescribeException(e));
    } catch (...) {
      Report(line, "Unknown error");
    }
    return false;
  }

  void Report(int line, std::string_view description);
  const std::string& location() const { return location_; }

 private:
  ErrorSink* sink_;
  std::string location_;
};

}  // namespace quill
