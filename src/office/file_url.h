// File URLs for documents handed to the office suite.
#pragma once

#include <string>

namespace quill::office {

// "file://" and the absolute form of `path` (made absolute against the
// working folder when relative), every byte other than an unreserved
// character or "/" percent-encoded, so that spaces, "#", "%" and characters
// outside ASCII reach the suite as the same file.
std::string FileUrlFromPath(const std::string& path);

// The path a "file://" URL names, percent-escapes decoded; throws quill::Error
// for any other kind of URL or a malformed escape.
std::string PathFromFileUrl(const std::string& url);

}  // namespace quill::office
