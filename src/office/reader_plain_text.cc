#include "office/reader_plain_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/utf8.h"

namespace quill::office::internal {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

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

std::string DecodeCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
      AppendUtf8(out, Cp1252ToUnicode(c));
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// Decoded length first, so that an oversized result is refused before it
// is allocated.
template <typename Emit>
void ForEachUtf16CodePoint(std::string_view s, bool big_endian, Emit emit) {
  auto unit = [&](std::size_t i) -> char32_t {
    auto hi = static_cast<unsigned char>(s[big_endian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(s[big_endian ? i + 1 : i]);
    return static_cast<char32_t>((hi << 8) | lo);
  };
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        emit(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone surrogate cannot go into UTF-8.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    emit(c);
  }
}

std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// UTF-16 without a byte-order mark: most code units of text in any script
// hold an ASCII space, digit or sign, so one byte of each pair is mostly NUL,
// always the same one, and the other almost never is.
bool LooksLikeUtf16WithoutMark(std::string_view head, bool& big_endian) {
  std::size_t pairs = head.size() / 2;
  if (pairs == 0) return false;
  std::size_t nul_even = 0;
  std::size_t nul_odd = 0;
  for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
    nul_even += head[i] == '\0';
    nul_odd += head[i + 1] == '\0';
  }
  if (nul_odd * 4 >= pairs && nul_even * 16 <= nul_odd) {
    big_endian = false;
  } else if (nul_even * 4 >= pairs && nul_odd * 16 <= nul_even) {
    big_endian = true;
  } else {
    return false;
  }
  // No NUL character and few control codes, as for any text.
  std::size_t controls = 0;
  bool nul = false;
  ForEachUtf16CodePoint(head, big_endian, [&](char32_t c) {
    if (c == 0) nul = true;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        c != 0x1A) {
      ++controls;
    }
  });
  return !nul && controls * 32 <= pairs;
}

constexpr std::size_t kSniffBytes = 64 * 1024;

// Every line end as CR LF, in place: the line end that closes the last line
// opens no paragraph and goes. The buffer grows by one byte for each lone LF
// or CR and is filled from the back, so nothing is copied twice.
bool LinesToParagraphs(std::string& s, std::uint64_t max_bytes) {
  std::size_t n = s.size();
  if (n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n') {
    n -= 2;
  } else if (n >= 1 && (s[n - 1] == '\n' || s[n - 1] == '\r')) {
    n -= 1;
  }
  const char* data = s.data();
  std::size_t lf = 0;
  for (const char* p = data;
       (p = static_cast<const char*>(std::memchr(p, '\n', data + n - p)));
       ++p) {
    ++lf;
  }
  std::size_t cr = 0;
  std::size_t pairs = 0;
  for (const char* p = data;
       (p = static_cast<const char*>(std::memchr(p, '\r', data + n - p)));
       ++p) {
    ++cr;
    if (p + 1 < data + n && p[1] == '\n') ++pairs;
  }
  std::size_t grow = (lf - pairs) + (cr - pairs);
  if (n + grow > max_bytes) return false;
  if (grow == 0) {
    s.resize(n);
    return true;
  }
  s.resize(n + grow);
  char* out = s.data();
  std::size_t r = n;
  std::size_t w = n + grow;
  if (cr == 0) {
    // Unix text: move each line back by the CRs before it.
    while (w > r) {
      const void* found = memrchr(out, '\n', r);
      std::size_t line = found ? static_cast<const char*>(found) - out + 1 : 0;
      std::size_t length = r - line;
      w -= length;
      std::memmove(out + w, out + line, length);
      r = line;
      if (r == 0) break;
      --r;
      out[--w] = '\n';
      out[--w] = '\r';
    }
    return true;
  }
  while (w > r) {
    char c = out[--r];
    if (c == '\n' || c == '\r') {
      if (c == '\n' && r > 0 && out[r - 1] == '\r') --r;
      out[--w] = '\n';
      out[--w] = '\r';
    } else {
      out[--w] = c;
    }
  }
  return true;
}

}  // namespace

TextEncoding DetectTextEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom)) return TextEncoding::kUtf16Le;
  if (bytes.starts_with(kUtf16BeBom)) return TextEncoding::kUtf16Be;
  bool big_endian = false;
  if (std::memchr(bytes.data(), '\0', std::min(bytes.size(), kSniffBytes)) &&
      LooksLikeUtf16WithoutMark(bytes.substr(0, kSniffBytes), big_endian)) {
    return big_endian ? TextEncoding::kUtf16Be : TextEncoding::kUtf16Le;
  }
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
}

bool LooksLikeText(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    return true;
  }
  std::string_view head = bytes.substr(0, kSniffBytes);
  if (std::memchr(head.data(), '\0', head.size())) {
    bool big_endian = false;
    return LooksLikeUtf16WithoutMark(head, big_endian);
  }
  std::size_t controls = 0;
  for (char ch : head) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        c != 0x1A) {
      ++controls;
    }
  }
  // Text may hold a stray control code; binary data is full of them.
  return controls * 32 <= head.size();
}

bool PlainTextToParagraphs(std::string& bytes, std::uint64_t max_bytes) {
  // The line ends that go can shorten the text by two bytes at most.
  std::uint64_t most = max_bytes + 2;
  switch (DetectTextEncoding(bytes)) {
    case TextEncoding::kUtf8:
      if (bytes.starts_with(kUtf8Bom)) bytes.erase(0, kUtf8Bom.size());
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      bool big_endian = bytes.starts_with(kUtf16BeBom) ||
                        (!bytes.starts_with(kUtf16LeBom) &&
                         DetectTextEncoding(bytes) == TextEncoding::kUtf16Be);
      std::string_view units = bytes;
      if (units.starts_with(kUtf16LeBom) || units.starts_with(kUtf16BeBom)) {
        units.remove_prefix(2);
      }
      std::uint64_t length = 0;
      ForEachUtf16CodePoint(units, big_endian,
                            [&](char32_t c) { length += Utf8Length(c); });
      if (length > most) return false;
      std::string decoded;
      decoded.reserve(length);
      ForEachUtf16CodePoint(units, big_endian,
                            [&](char32_t c) { AppendUtf8(decoded, c); });
      bytes = std::move(decoded);
      break;
    }
    case TextEncoding::kCp1252: {
      std::uint64_t length = 0;
      for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        length += c < 0x80                  ? 1
                  : (c >= 0x80 && c < 0xA0) ? Utf8Length(Cp1252ToUnicode(c))
                                            : 2;
      }
      if (length > most) return false;
      bytes = DecodeCp1252(bytes);
      break;
    }
  }
  return LinesToParagraphs(bytes, max_bytes);
}

std::string PlainTextToParagraphs(std::string_view bytes) {
  std::string text(bytes);
  PlainTextToParagraphs(text, UINT64_MAX - 2);
  return text;
}

}  // namespace quill::office::internal
