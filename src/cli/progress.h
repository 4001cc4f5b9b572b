// The progress line on standard error: documents done of the total, the
// rate, the time left and the current file, redrawn in place at most ten
// times a second and erased at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quill::cli {

// Seconds on a clock that never goes back; tests give their own.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() = 0;
};

// The machine's steady clock.
Clock& SteadyClock();

class ProgressLine {
 public:
  // `write` takes the bytes for the terminal; `width` is its columns.
  ProgressLine(std::function<void(std::string_view)> write, Clock& clock,
               std::size_t total, int width);

  // `done` documents of the total are finished; `current` is the one being
  // waited for. Redraws unless the last drawing is under 0.1 s old.
  void Update(std::size_t done, const std::string& current);
  // Erases the line, if drawn, so that other text can be written; the next
  // Update draws it again.
  void Clear();

  // The line's text, without the control bytes around it.
  std::string Text(std::size_t done, const std::string& current,
                   double elapsed) const;

 private:
  std::function<void(std::string_view)> write_;
  Clock& clock_;
  std::size_t total_;
  int width_;
  double start_;
  double last_draw_ = 0;
  bool ever_drawn_ = false;
  bool shown_ = false;
};

// Columns of the terminal on `fd`; 80 when it cannot be told.
int TerminalWidth(int fd);

}  // namespace quill::cli
