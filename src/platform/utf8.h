// Reading UTF-8 text one code point at a time, for the name tests and the
// settings cipher.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quill {

// Decodes the sequence starting at `i` and moves `i` past it. A byte that
// does not start a well-formed sequence gives nullopt and is passed alone.
std::optional<char32_t> NextCodePoint(const std::string& text, std::size_t& i);

// Appends the UTF-8 form of `cp`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace quill
