#include "platform/cp1252.h"

#include <cstdint>

namespace quill {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the code point at `i` and moves past it; an ill-formed sequence
// (overlong, surrogate, truncated, out of range) gives kInvalid and moves
// past one byte only, so that each bad byte counts as one character.
char32_t DecodeOne(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += extra + 1;
  return cp;
}

// The characters that Windows-1252 keeps in 0x80-0x9F instead of the C1
// controls.
char ToCp1252(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
  switch (cp) {
    case 0x20AC:
      return '\x80';
    case 0x201A:
      return '\x82';
    case 0x0192:
      return '\x83';
    case 0x201E:
      return '\x84';
    case 0x2026:
      return '\x85';
    case 0x2020:
      return '\x86';
    case 0x2021:
      return '\x87';
    case 0x02C6:
      return '\x88';
    case 0x2030:
      return '\x89';
    case 0x0160:
      return '\x8A';
    case 0x2039:
      return '\x8B';
    case 0x0152:
      return '\x8C';
    case 0x017D:
      return '\x8E';
    case 0x2018:
      return '\x91';
    case 0x2019:
      return '\x92';
    case 0x201C:
      return '\x93';
    case 0x201D:
      return '\x94';
    case 0x2022:
      return '\x95';
    case 0x2013:
      return '\x96';
    case 0x2014:
      return '\x97';
    case 0x02DC:
      return '\x98';
    case 0x2122:
      return '\x99';
    case 0x0161:
      return '\x9A';
    case 0x203A:
      return '\x9B';
    case 0x0153:
      return '\x9C';
    case 0x017E:
      return '\x9E';
    case 0x0178:
      return '\x9F';
    // The five codes the code page leaves unassigned travel as themselves,
    // as the platform's own conversion does.
    case 0x81:
      return '\x81';
    case 0x8D:
      return '\x8D';
    case 0x8F:
      return '\x8F';
    case 0x90:
      return '\x90';
    case 0x9D:
      return '\x9D';
    default:
      return '?';
  }
}

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

void AppendCp1252(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Runs of ASCII, the usual case for addresses, are copied whole.
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) {
      ++run;
    }
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;
    const char32_t cp = DecodeOne(utf8, i);
    out.push_back(cp == kInvalid ? '?' : ToCp1252(cp));
  }
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendCp1252(utf8, out);
  return out;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
    } else {
      DecodeOne(utf8, i);
    }
    ++count;
  }
  return count;
}

}  // namespace quill
