/*
 * Turns a failure into the report text (description, location, line and a request to send a
 * screenshot) and hands it to the trap's sink; a report that cannot be shown is dropped.
 */
#include "model/error_report.h"

namespace quill {

std::string ErrorLocation(std::string_view project, std::string_view module,
                          std::string_view procedure) {
  std::string location = "in ";
  location += project;
  location += "2021/08/31.";
  location += module;
  location += '.';
  location += procedure;
  location += ' ';
  return location;
}

std::string BuildErrorReportText(std::string_view description,
                                 std::string_view location, int line) {
  std::string text(description);
  text += "\r\n";
  text += location;
  text += "at line ";
  text += std::to_string(line);
  text += "\r\r";
  text += "Please email screenshot of this message to ";
  text += kSupportAddress;
  return text;
}

std::string DescribeException(const std::exception& e) {
  // Out-of-memory gets a fixed wording, since the what() text of std::bad_alloc is
  // implementation-defined.
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
    return "Out of memory";
  return e.what();
}

void Trap::Report(int line, std::string_view description) {
  // A trap made with a null sink stays silent.
  if (sink_ == nullptr) return;
  try {
    sink_->ShowErrorReport(BuildErrorReportText(description, location_, line));
  } catch (...) {
    // A report that cannot be shown must not turn into a second failure.
  }
}

}  // namespace quill
