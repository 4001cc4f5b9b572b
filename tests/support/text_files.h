// Reading expected texts and comparing them with LibreOffice's, which the
// shared corpus keeps with LF where our readers give CR LF.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quill::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every CR LF as LF; a lone CR stays.
inline std::string CrLfToLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace quill::testing
