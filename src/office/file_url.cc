#include "office/file_url.h"

#include <filesystem>
#include <system_error>

#include "platform/error.h"

namespace quill::office {
namespace {

constexpr std::string_view kScheme = "file://";

// "/" counts as unreserved so folder separators stay as they are; any other byte, including '%'
// and bytes of 0x80 and up, is escaped.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         c == '~' || c == '/';
}

// -1 marks a byte that is not a hex digit, which PathFromFileUrl treats as a malformed escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string FileUrlFromPath(const std::string& path) {
  std::string absolute = path;
  // Only a path not starting with '/' is made absolute; if that fails, the relative path is
  // encoded as given.
  if (absolute.empty() || absolute[0] != '/') {
    std::error_code ec;
    std::filesystem::path made = std::filesystem::absolute(path, ec);
    if (!ec) absolute = made.string();
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kScheme);
  for (unsigned char c : absolute) {
    if (Unreserved(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // Example: a space, 0x20, gives kHex[2] then kHex[0], so "%20".
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

std::string PathFromFileUrl(const std::string& url) {
  if (url.compare(0, kScheme.size(), kScheme) != 0) {
    throw Error(kErrAutomation, "Unsupported URL: " + url);
  }
  std::string path;
  for (size_t i = kScheme.size(); i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    const int high = i + 2 < url.size() ? HexValue(url[i + 1]) : -1;
    const int low = i + 2 < url.size() ? HexValue(url[i + 2]) : -1;
    if (high < 0 || low < 0) {
      throw Error(kErrAutomation, "Malformed URL: " + url);
    }
    path += static_cast<char>(high * 16 + low);
    // Skips the two hex digits; the loop's ++i then moves past the last of them.
    i += 2;
  }
  return path;
}

}  // namespace quill::office
