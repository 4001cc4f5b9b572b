// The command line's file list: the paths named on the command line and in
// --files-from, made absolute, with folders expanded as the window expands
// them (every file, as for a drop; or by extension, as the folder button).
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

namespace quill::cli {

// False, with `error` set, when the --files-from list cannot be read.
// Failures on single files inside folders go to standard error as reports
// and leave those files out.
bool BuildFileList(const Options& options, std::vector<std::string>& files,
                   std::string& error);

}  // namespace quill::cli
