/*
 * CollapsePairs copies a path from an index, dropping the second slash of each pair; NormalizePath
 * first cuts any leading run to one slash.
 */
#include "input/normalize_path.h"

namespace quill {
namespace {

std::string CollapsePairs(const std::string& text, std::size_t from) {
  std::string out;
  out.reserve(text.size() - from);
  for (std::size_t i = from; i < text.size(); ++i) {
    out += text[i];
    // "a///b" gives "a//b": a skipped slash opens no new pair.
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') ++i;
  }
  return out;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return CollapsePairs(path, 0);
  std::size_t rest = path.find_first_not_of('/');
  if (rest == std::string::npos) return "/";
  return "/" + CollapsePairs(path, rest);
}

}  // namespace quill
