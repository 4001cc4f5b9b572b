// The 8-bit text of the output files: Windows-1252, one byte per character.
// Strings in the core are UTF-8; whatever Windows-1252 cannot hold (and any
// byte that is not valid UTF-8) is written as "?".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

// The character a Windows-1252 byte stands for; the five bytes the code page
// leaves undefined stand for the C1 controls of the same value, as the
// system's conversion has them.
char32_t Cp1252ToUnicode(unsigned char byte);

// Appends `utf8` converted to Windows-1252 to `out`.
void AppendCp1252(std::string_view utf8, std::string& out);

std::string Utf8ToCp1252(std::string_view utf8);

// The length of a text in characters, as the column widths count it: one
// per code point, and one per byte that is not valid UTF-8. It equals the
// number of bytes the text takes in Windows-1252.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace quill
