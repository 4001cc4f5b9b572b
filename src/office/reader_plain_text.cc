#include "office/reader_plain_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quill::office::internal {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Length of the valid UTF-8 sequence at `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (len == 0 || lead > 0xF4 || s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (lead == 0xE0 && b(1) < 0xA0) return 0;
  if (lead == 0xED && b(1) >= 0xA0) return 0;
  if (lead == 0xF0 && b(1) < 0x90) return 0;
  if (lead == 0xF4 && b(1) >= 0x90) return 0;
  return len;
}

bool IsValidUtf8(std::string_view s) {
  while (!s.empty()) {
    // Plain ASCII, eight bytes at a time.
    if (s.size() >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data(), 8);
      if ((word & 0x8080808080808080ull) == 0) {
        s.remove_prefix(8);
        continue;
      }
    }
    std::size_t len = Utf8SequenceLength(s);
    if (len == 0) return false;
    s.remove_prefix(len);
  }
  return true;
}

// Windows-1252 0x80..0x9F; the five unassigned codes keep their C1 value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
      AppendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view s, bool big_endian) {
  std::string out;
  out.reserve(s.size());
  auto unit = [&](std::size_t i) -> char16_t {
    auto hi = static_cast<unsigned char>(s[big_endian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(s[big_endian ? i + 1 : i]);
    return static_cast<char16_t>((hi << 8) | lo);
  };
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone surrogate cannot go into UTF-8.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

bool LooksLikeText(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    return true;
  }
  std::string_view head = bytes.substr(0, 64 * 1024);
  std::size_t controls = 0;
  for (char ch : head) {
    auto c = static_cast<unsigned char>(ch);
    if (c == 0) return false;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        c != 0x1A) {
      ++controls;
    }
  }
  // Text may hold a stray control code; binary data is full of them.
  return controls * 32 <= head.size();
}

std::string PlainTextToParagraphs(std::string_view bytes) {
  // UTF-8 is used where it lies; only other encodings get a converted copy.
  std::string converted;
  std::string_view decoded;
  if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    converted = DecodeUtf16(bytes.substr(2), bytes.starts_with(kUtf16BeBom));
    decoded = converted;
  } else {
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    if (IsValidUtf8(bytes)) {
      decoded = bytes;
    } else {
      converted = DecodeCp1252(bytes);
      decoded = converted;
    }
  }
  std::string out;
  out.reserve(decoded.size() + decoded.size() / 16);
  std::size_t i = 0;
  while (i < decoded.size()) {
    // Copy the rest of the line in one piece.
    std::size_t end = i;
    while (end < decoded.size() && decoded[end] != '\r' &&
           decoded[end] != '\n') {
      ++end;
    }
    if (end == decoded.size()) {
      out.append(decoded.substr(i));
      break;
    }
    out.append(decoded.substr(i, end - i));
    i = end;
    if (decoded[i] == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n')
      ++i;
    // The line end that closes the last line opens no paragraph.
    if (i + 1 < decoded.size()) out.append("\r\n");
    ++i;
  }
  return out;
}

}  // namespace quill::office::internal
