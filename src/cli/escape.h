// File names as the command line writes them in its own line-based output
// (failure lines, --list, --format tsv, the progress line): one line each,
// whatever the name holds.
#pragma once

#include <string>
#include <string_view>

namespace quill::cli {

// Backslash, TAB, LF and CR become \\, \t, \n and \r; any other control
// byte (below 32, or 127) becomes \xHH. Everything else is kept as it is.
std::string EscapeName(std::string_view name);

}  // namespace quill::cli
