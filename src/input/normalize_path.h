// The one form in which built paths reach the file list.
#pragma once

#include <string>

namespace quill {

// Collapses doubled "/" pair by pair, left to right without rescanning (a
// run of 2m or 2m+1 becomes m or m+1), and turns a run of leading "/" into
// a single "/". Pure: it never touches the disk and never fails.
std::string NormalizePath(const std::string& path);

}  // namespace quill
