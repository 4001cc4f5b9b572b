// The start-up check that the office suite can be reached at all.
#pragma once

#include <string>
#include <string_view>

namespace quill {

struct Form1;

// Where the user is sent when the suite is missing.
inline constexpr std::string_view kOfficeDownloadPage =
    "https://www.libreoffice.org/download/";

enum class OfficeCheck { kReachable, kEndProgram };

// Tries to reach the suite's service manager. When it cannot, asks whether to
// open the download page (opening it on Yes) and answers kEndProgram: the
// caller then ends the program at once, without the window's normal close.
// Never reports an error and never throws.
OfficeCheck CheckOpenOfficeInstalled(Form1& form);

// The question asked when the suite cannot be reached.
std::string OfficeMissingText();

}  // namespace quill
