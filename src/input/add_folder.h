// The folder scan: picking a folder, walking its subfolder tree breadth-first,
// listing one folder's matching files, and the tests these rely on. None of
// these touches the file list; the adding commands (handlers.cc, the command
// line) turn their results into rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/error_report.h"
#include "platform/host.h"

namespace quill {

// Folder paths and names of this many characters or more are not walked.
inline constexpr int kMaxPathCharacters = 260;

// The chosen folder without a trailing "/" ("/" for the root), or "" when
// the user cancels.
std::string BrowseForFolder(Host& host, const std::string& prompt,
                            const std::string& start_folder);

// Extends `folders` (entries ending in "/") in place with every subfolder
// below them, breadth-first: the surviving entries, then the first level
// grouped by parent, then the second level, and so on. Below the entries
// given, a symbolic link to a folder is neither kept nor descended into.
// Folders that may not be read or have gone drop out silently; any other
// failure is reported under the AddFolder location and the walk goes on.
// Yields to host.loop once per folder examined, subfolder enumerated and
// folder appended.
void GetSubDirectories2016(std::vector<std::string>& folders, bool recurse,
                           Host& host);

// The names (no folder part) of the existing files in `folder` that match the
// wildcard `pattern`, at positions 1..count; position 0 is always "". With no
// match the result is just that empty name, so its upper bound is 0.
std::vector<std::string> GetFilesInFolder(std::string folder,
                                          const std::string& pattern);

// True when `path` opens as an existing regular file. Never fails.
bool IsExistingFile(const std::string& path);
// True when the path's attributes can be read and hold the directory bit.
bool IsDirectory(const std::string& path);
// True when the name holds a code point below 32, "?", or one from 127 to
// 159, or is not valid UTF-8 (it could not be shown as text).
bool HasUnsafeCharacters(const std::string& name);

// Wildcards "*" and "?", letter case ignored; "*.*" matches every name.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// Every file of `folder`'s tree that matches `pattern` and that the adding
// commands take: breadth-first by folder, "~" names and files whose
// attributes are exactly hidden + archive (34) left out, each passed to `add`
// as NormalizePath(folder/name). A failure on one file is reported through
// `trap` (numbered from `first_line`) and that file is skipped.
void AddFolderTree(const std::string& folder, const std::string& pattern,
                   Host& host, Trap& trap, int first_line,
                   const std::function<void(const std::string&)>& add);

// What the folder button adds for `folder` and extension `ext` (used as
// typed: "*" takes every file).
std::vector<std::string> ExpandFolderByExtension(const std::string& folder,
                                                 const std::string& ext,
                                                 Host& host);

// Whether a dropped path is taken as a folder to expand.
bool IsDroppedFolder(const std::string& path);

// What a drop adds: a folder expands to every file of its tree, anything
// else is taken as it is.
std::vector<std::string> ExpandDroppedPaths(
    const std::vector<std::string>& paths, Host& host);

}  // namespace quill
