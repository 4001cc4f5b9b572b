/*
 * Escapes a name byte by byte so that it can never break a line or a TAB-separated field of the
 * command line's output.
 */
#include "cli/escape.h"

namespace quill::cli {

std::string EscapeName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // Unsigned, so bytes from 128 up, such as UTF-8, pass through unchanged instead of counting as
    // control bytes.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 32 || byte == 127) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace quill::cli
