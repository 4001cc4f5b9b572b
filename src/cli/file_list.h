// The command line's file list: the paths named on the command line and in
// --files-from, made absolute, with folders expanded as the window expands
// them (every file, as for a drop; or by extension, as the folder button).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace quill::cli {

// Told of each named folder that cannot be read, and why; it is left out.
using FolderFailure =
    std::function<void(const std::string& path, const std::string& reason)>;

// False, with `error` set, when the --files-from list cannot be read or
// holds a line that cannot be a path. Failures on single files inside
// folders go to standard error as reports (unless --quiet) and leave those
// files out.
bool BuildFileList(const Options& options, std::vector<std::string>& files,
                   std::string& error, const FolderFailure& folder_failed);

// The longest line --files-from takes: the longest path the system takes.
inline constexpr std::size_t kMaxListLine = 4096;

}  // namespace quill::cli
