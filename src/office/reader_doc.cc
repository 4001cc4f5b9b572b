#include "office/reader_doc.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "office/note_label.h"
#include "platform/cp1252.h"
#include "platform/utf8.h"

namespace quill::office {
namespace {

constexpr std::string_view kOle2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kWinWord2Magic = "\xDB\xA5";
constexpr std::string_view kPasswordProtected =
    "The document is password-protected.";

ReadResult Fail(ReadStatus status, std::string description) {
  return {status, "", std::move(description)};
}

ReadResult Damaged(const std::string& why) {
  return Fail(ReadStatus::kCorrupt, "The document is damaged: " + why + ".");
}

std::string MiB(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// Little-endian fields; a field past the end reads as zero, so callers check
// ranges where a zero would be taken for a real value.
std::uint32_t U8(std::string_view s, std::size_t at) {
  return at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
}
std::uint32_t U16(std::string_view s, std::size_t at) {
  return U8(s, at) | U8(s, at + 1) << 8;
}
std::uint32_t U32(std::string_view s, std::size_t at) {
  return U16(s, at) | U16(s, at + 2) << 16;
}
bool Fits(std::string_view s, std::uint64_t at, std::uint64_t size) {
  return at <= s.size() && size <= s.size() - at;
}

// Word 6 and 95 store 8-bit text in the code page of the document's language.
const char* CodePageForLanguage(std::uint32_t lid) {
  switch (lid & 0x3FF) {
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x02:
    case 0x2F:
    case 0x1C:
      return lid == 0x041C ? "CP1250" : "CP1251";
    case 0x05:
    case 0x15:
    case 0x0E:
    case 0x1B:
    case 0x24:
    case 0x18:
      return "CP1250";
    case 0x1A:
      return lid == 0x0C1A ? "CP1251" : "CP1250";
    case 0x08:
      return "CP1253";
    case 0x1F:
      return "CP1254";
    case 0x0D:
      return "CP1255";
    case 0x01:
      return "CP1256";
    case 0x25:
    case 0x26:
    case 0x27:
      return "CP1257";
    default:
      return nullptr;
  }
}

std::array<char16_t, 256> EightBitTable(const char* code_page) {
  std::array<char16_t, 256> table;
  for (int i = 0; i < 256; ++i)
    table[i] =
        static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(i)));
  if (!code_page) return table;
  for (int i = 0x80; i < 256; ++i) {
    char byte = static_cast<char>(i);
    gsize written = 0;
    gchar* utf8 =
        g_convert(&byte, 1, "UTF-8", code_page, nullptr, &written, nullptr);
    if (!utf8) continue;
    std::string_view s(utf8, written);
    char32_t c = 0;
    if (s.size() == 2) c = (U8(s, 0) & 0x1F) << 6 | (U8(s, 1) & 0x3F);
    if (s.size() == 3) {
      c = (U8(s, 0) & 0x0F) << 12 | (U8(s, 1) & 0x3F) << 6 | (U8(s, 2) & 0x3F);
    }
    if (c) table[i] = static_cast<char16_t>(c);
    g_free(utf8);
  }
  return table;
}

// ---------------------------------------------------------------------------
// Property modifiers (sprms). What matters here: the table marks, and the
// positioning that turns paragraphs into a frame outside the body text.

// A paragraph's frame positioning; all defaults is no frame at all.
struct FramePosition {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::int32_t from_text_x = 0, from_text_y = 0;
  std::uint32_t anchor = 0;  // the pc sprm: what the position is relative to
  std::uint32_t wrap = 2;
  bool IsEmpty() const {
    return x == 0 && y == 0 && (height & 0x7FFF) == 0 && width == 0 &&
           from_text_x == 0 && from_text_y == 0 && anchor == 0 &&
           (wrap == 2 || wrap == 0);
  }
};

struct ParagraphProps {
  bool in_table = false;
  bool row_end = false;        // the paragraph that ends a row
  bool inner_row_end = false;  // the same for a nested table
  bool known = false;          // false when the properties could not be read
  bool has_anchor = false;     // a pc or wrap sprm of its own
  bool drop_cap = false;
  FramePosition frame;
};

// The operand size of a Word 97 sprm whose code starts at `at`.
std::size_t Sprm97OperandSize(std::string_view grpprl, std::size_t at) {
  std::uint32_t sprm = U16(grpprl, at);
  std::size_t operand = at + 2;
  switch (sprm >> 13) {
    case 0:
    case 1:
      return 1;
    case 2:
    case 4:
    case 5:
      return 2;
    case 3:
      return 4;
    case 7:
      return 3;
    default:
      break;
  }
  if (sprm == 0xD608 || sprm == 0xD606) {  // table definitions
    std::uint32_t cb = U16(grpprl, operand);
    return 1 + (cb ? cb : 1);
  }
  if (sprm == 0xC615) {  // tab changes with their own count
    std::uint32_t cb = U8(grpprl, operand);
    if (cb != 255) return 1 + cb;
    std::uint32_t deleted = U8(grpprl, operand + 1);
    std::uint32_t added = U8(grpprl, operand + 2 + deleted * 4);
    return 1 + 1 + deleted * 4 + 1 + added * 3;
  }
  return 1 + U8(grpprl, operand);
}

// Calls `visit(sprm, operand_at)` for each Word 97 sprm of `grpprl`.
template <typename Visit>
void ForEachSprm97(std::string_view grpprl, Visit visit) {
  std::size_t at = 0;
  while (at + 2 <= grpprl.size()) {
    std::uint32_t sprm = U16(grpprl, at);
    std::size_t size = Sprm97OperandSize(grpprl, at);
    visit(sprm, at + 2);
    at += 2 + size;
  }
}

void ApplySprms97(std::string_view grpprl, ParagraphProps& props) {
  ForEachSprm97(grpprl, [&](std::uint32_t sprm, std::size_t at) {
    std::uint32_t byte = U8(grpprl, at);
    auto word = [&] { return static_cast<std::int16_t>(U16(grpprl, at)); };
    switch (sprm) {
      case 0x2416:
        props.in_table = byte != 0;
        break;
      case 0x2417:
        props.row_end = byte != 0;
        break;
      case 0x244C:
        props.inner_row_end = byte != 0;
        break;
      case 0x261B:
        props.frame.anchor = byte;
        props.has_anchor = true;
        break;
      case 0x2423:
        props.frame.wrap = byte;
        props.has_anchor = true;
        break;
      case 0x8418:
        props.frame.x = word();
        break;
      case 0x8419:
        props.frame.y = word();
        break;
      case 0x841A:
        props.frame.width = word();
        break;
      case 0x442B:
        props.frame.height = word();
        break;
      case 0x842E:
        props.frame.from_text_y = word();
        break;
      case 0x842F:
        props.frame.from_text_x = word();
        break;
      case 0x442C:
        props.drop_cap = true;
        break;
      default:
        break;
    }
  });
}

// Word 6 sprms are one byte. Word writes a paragraph's sprms in ascending
// order, so the table marks (24 and 25) come after the codes below them only:
// those sizes are known here, and the scan stops at the first larger code.
void ApplySprms6(std::string_view grpprl, ParagraphProps& props) {
  // Operand sizes of codes 0-25; 0 means a length byte follows.
  static constexpr std::uint8_t kSizes[26] = {1, 1, 1, 0, 1, 1, 1, 1, 1,
                                              1, 1, 1, 0, 1, 1, 0, 2, 2,
                                              2, 2, 4, 2, 2, 0, 1, 1};
  std::size_t at = 0;
  while (at < grpprl.size()) {
    std::uint32_t sprm = U8(grpprl, at);
    if (sprm > 25) break;
    std::size_t size = kSizes[sprm] ? kSizes[sprm] : 1 + U8(grpprl, at + 1);
    std::uint32_t operand = U8(grpprl, at + 1);
    if (sprm == 24) props.in_table = operand != 0;
    if (sprm == 25) props.row_end = operand != 0;
    at += 1 + size;
  }
}

// The paragraph styles' own properties (Word 97 and later), each style on top
// of the one it is based on.
class StyleSheet {
 public:
  explicit StyleSheet(std::string_view stsh) {
    if (stsh.size() < 6) return;
    std::size_t header = U16(stsh, 0);
    std::size_t count = U16(stsh, 2);
    std::size_t base_size = U16(stsh, 4);
    if (base_size < 10) return;
    std::size_t at = 2 + header;
    for (std::size_t i = 0; i < count && at + 2 <= stsh.size(); ++i) {
      std::size_t size = U16(stsh, at);
      at += 2;
      if (!Fits(stsh, at, size)) break;
      std::string_view std = stsh.substr(at, size);
      at += size;
      styles_.push_back({});
      if (size < base_size) continue;
      Style& style = styles_.back();
      style.base = U16(std, 2) >> 4;
      if ((U16(std, 2) & 0x0F) != 1) continue;  // not a paragraph style
      std::size_t name = base_size;
      std::size_t upx = name + 2 + (U16(std, name) + 1) * 2;
      if (upx % 2) ++upx;
      std::size_t upx_size = U16(std, upx);
      if (upx_size < 2 || !Fits(std, upx + 2, upx_size)) continue;
      style.papx = std.substr(upx + 4, upx_size - 2);  // after its istd
    }
  }

  // The frame a style gives its paragraphs (with `has_anchor` set when the
  // style makes them a frame).
  ParagraphProps Props(std::size_t istd) const {
    ParagraphProps props;
    std::size_t chain[16];
    std::size_t depth = 0;
    while (istd < styles_.size() && depth < 16 && istd != 0x0FFF) {
      chain[depth++] = istd;
      istd = styles_[istd].base;
    }
    while (depth > 0) ApplySprms97(styles_[chain[--depth]].papx, props);
    return props;
  }

 private:
  struct Style {
    std::size_t base = 0x0FFF;
    std::string_view papx;
  };
  std::vector<Style> styles_;
};

// The paragraph properties of the formatted disk pages (FKPs) listed by the
// paragraph bin table, looked up by the stream offset of a paragraph mark.
class ParagraphIndex {
 public:
  ParagraphIndex(std::string_view main, std::string_view plc,
                 const internal::DataReader& data, bool word6)
      : main_(main), data_(data), word6_(word6) {
    std::size_t pn_size = word6 ? 2 : 4;
    if (plc.size() < 4 + pn_size) return;
    std::size_t n = (plc.size() - 4) / (4 + pn_size);
    fcs_.reserve(n + 1);
    pns_.reserve(n);
    for (std::size_t i = 0; i <= n; ++i) fcs_.push_back(U32(plc, i * 4));
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t at = (n + 1) * 4 + i * pn_size;
      pns_.push_back((word6 ? U16(plc, at) : U32(plc, at)) & 0x3FFFFF);
    }
  }

  // The style and the paragraph's own sprms; false when not found.
  bool Find(std::uint32_t fc, std::uint32_t& istd,
            std::string_view& grpprl) const {
    istd = 0;
    grpprl = {};
    if (pns_.empty()) return false;
    auto bin = std::upper_bound(fcs_.begin(), fcs_.end(), fc);
    if (bin == fcs_.begin()) return false;
    std::size_t index = static_cast<std::size_t>(bin - fcs_.begin()) - 1;
    if (index >= pns_.size()) return false;
    std::uint64_t page_at = std::uint64_t{pns_[index]} * 512;
    if (!Fits(main_, page_at, 512)) return false;
    std::string_view page = main_.substr(page_at, 512);
    std::size_t runs = U8(page, 511);
    std::size_t bx_size = word6_ ? 7 : 13;
    if (runs == 0 || (runs + 1) * 4 + runs * bx_size > 511) return false;
    std::size_t run = runs;
    for (std::size_t i = 0; i < runs; ++i) {
      if (U32(page, i * 4) <= fc && fc < U32(page, (i + 1) * 4)) {
        run = i;
        break;
      }
    }
    if (run == runs) return false;
    std::size_t offset = U8(page, (runs + 1) * 4 + run * bx_size) * 2;
    if (offset == 0) return true;  // the default properties
    std::size_t start, size;
    if (word6_) {
      start = offset + 1;
      size = U8(page, offset) * 2;
    } else if (U8(page, offset) != 0) {
      start = offset + 1;
      size = U8(page, offset) * 2 - 1;
    } else {
      start = offset + 2;
      size = U8(page, offset + 1) * 2;
    }
    if (size < 2 || start + size > 511) return true;
    istd = U16(page, start);
    grpprl = page.substr(start + 2, size - 2);
    return true;
  }

  ParagraphProps Lookup(std::uint32_t fc, const StyleSheet* styles) const {
    std::uint32_t istd;
    std::string_view grpprl;
    ParagraphProps props;
    if (!Find(fc, istd, grpprl)) return props;
    if (word6_) {
      ApplySprms6(grpprl, props);
    } else {
      if (styles) props = styles->Props(istd);
      // A style makes a frame only through its own anchor (pc) sprm.
      bool style_frame = props.frame.anchor != 0 || props.has_anchor;
      props.has_anchor = style_frame && !props.frame.IsEmpty();
      ApplySprms97(grpprl, props);
      // Properties too large for the page live in the Data stream.
      ForEachSprm97(grpprl, [&](std::uint32_t sprm, std::size_t at) {
        if (sprm != 0x6646) return;
        if (data_) ApplySprms97(data_(U32(grpprl, at)), props);
      });
    }
    props.known = true;
    return props;
  }

 private:
  std::string_view main_;
  const internal::DataReader& data_;
  bool word6_;
  std::vector<std::uint32_t> fcs_;
  std::vector<std::uint32_t> pns_;
};

// The character properties' symbol sprm: a character drawn from a symbol font
// is stored as a placeholder with the font's code beside it.
class SymbolIndex {
 public:
  SymbolIndex(std::string_view main, std::string_view plc) : main_(main) {
    if (plc.size() < 8) return;
    std::size_t n = (plc.size() - 4) / 8;
    fcs_.reserve(n + 1);
    pns_.reserve(n);
    for (std::size_t i = 0; i <= n; ++i) fcs_.push_back(U32(plc, i * 4));
    for (std::size_t i = 0; i < n; ++i) {
      pns_.push_back(U32(plc, (n + 1) * 4 + i * 4) & 0x3FFFFF);
    }
  }

  // The symbol's character for the placeholder at `fc`, or 0.
  char16_t Lookup(std::uint32_t fc) const {
    if (pns_.empty()) return 0;
    auto bin = std::upper_bound(fcs_.begin(), fcs_.end(), fc);
    if (bin == fcs_.begin()) return 0;
    std::size_t index = static_cast<std::size_t>(bin - fcs_.begin()) - 1;
    if (index >= pns_.size()) return 0;
    std::uint64_t page_at = std::uint64_t{pns_[index]} * 512;
    if (!Fits(main_, page_at, 512)) return 0;
    std::string_view page = main_.substr(page_at, 512);
    std::size_t runs = U8(page, 511);
    if (runs == 0 || (runs + 1) * 4 + runs > 511) return 0;
    for (std::size_t i = 0; i < runs; ++i) {
      if (U32(page, i * 4) > fc || fc >= U32(page, (i + 1) * 4)) continue;
      std::size_t offset = U8(page, (runs + 1) * 4 + i) * 2;
      if (offset == 0) return 0;
      std::size_t size = U8(page, offset);
      if (offset + 1 + size > 511) return 0;
      std::string_view grpprl = page.substr(offset + 1, size);
      char16_t symbol = 0;
      ForEachSprm97(grpprl, [&](std::uint32_t sprm, std::size_t at) {
        if (sprm == 0x6A09) symbol = static_cast<char16_t>(U16(grpprl, at + 2));
      });
      return symbol;
    }
    return 0;
  }

 private:
  std::string_view main_;
  std::vector<std::uint32_t> fcs_;
  std::vector<std::uint32_t> pns_;
};

// ---------------------------------------------------------------------------
// Note numbering as the suite shows an automatic footnote or endnote anchor.

std::string NoteLabel(std::uint32_t n, std::uint32_t format) {
  if (n == 0 || n > 100000) return std::to_string(n);
  switch (format) {
    case 1:
    case 2:
      return RomanNumeral(n, format == 1);
    case 3:
    case 4:
      return RepeatedLetter(n, format == 3);
    case 9:
      return RepeatedMark(n);
    default:
      return std::to_string(n);
  }
}

// ---------------------------------------------------------------------------

struct Piece {
  std::uint32_t cp_start;
  std::uint32_t cp_end;
  std::uint32_t fc;  // stream offset of the first character
  bool eight_bit;
  std::uint32_t prm;
};

struct Fib {
  bool word6 = false;
  std::uint32_t flags = 0;
  std::uint32_t lid = 0;
  std::uint32_t fc_min = 0;
  std::uint32_t ccp_text = 0;
  std::size_t fclcb_at = 0;     // where the (fc, lcb) pairs start
  std::size_t fclcb_count = 0;  // how many there are

  std::string_view Blob(std::string_view fib_stream, std::string_view table,
                        std::size_t index) const {
    if (index >= fclcb_count) return {};
    std::uint32_t fc = U32(fib_stream, fclcb_at + index * 8);
    std::uint32_t lcb = U32(fib_stream, fclcb_at + index * 8 + 4);
    if (lcb == 0 || !Fits(table, fc, lcb)) return {};
    return table.substr(fc, lcb);
  }
};

enum FcLcb : std::size_t {
  kStshf = 1,
  kPlcfBteChpx = 12,
  kPlcfBtePapx = 13,
  kPlcfFldMom = 16,
  kSttbfBkmk = 21,
  kDop = 31,
  kClx = 33,
  kPlcfendRef = 46,
};

// The text, built a paragraph at a time: a paragraph is kept, dropped (it is
// a frame) or run into the next (a drop capital) once its mark is read.
class TextBuilder {
 public:
  explicit TextBuilder(const ReadLimits& limits) : limits_(limits) {}

  bool Append(char32_t c) {
    AppendUtf8(paragraph_, c);
    return Fits();
  }
  bool AppendString(std::string_view s) {
    paragraph_ += s;
    return Fits();
  }
  bool ParagraphEmpty() const { return paragraph_.empty(); }
  bool EndParagraph() {
    text_ += paragraph_;
    text_ += "\r\n";
    paragraph_.clear();
    return Fits();
  }
  void DropParagraph() { paragraph_.clear(); }
  std::string Take() {
    text_ += paragraph_;
    if (paragraph_.empty() && text_.ends_with("\r\n")) {
      text_.resize(text_.size() - 2);
    }
    return std::move(text_);
  }

 private:
  bool Fits() const {
    return text_.size() + paragraph_.size() <= limits_.max_text_bytes;
  }
  const ReadLimits& limits_;
  std::string text_;
  std::string paragraph_;
};

// The character a SYMBOL field without a result stands for, or 0.
char32_t SymbolFieldCharacter(std::string_view code) {
  auto first = code.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  code.remove_prefix(first);
  if (code.size() < 6) return 0;
  std::string keyword(code.substr(0, 6));
  for (char& c : keyword) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (keyword != "SYMBOL") return 0;
  code.remove_prefix(6);
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  std::uint32_t value = 0;
  int base = 10;
  if (code.starts_with("0x") || code.starts_with("0X")) {
    base = 16;
    code.remove_prefix(2);
  }
  std::size_t digits = 0;
  while (!code.empty() && digits < 8) {
    char c = code.front();
    int digit = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) break;
    value = value * base + digit;
    code.remove_prefix(1);
    ++digits;
  }
  if (digits == 0 || value == 0 || value > 0xFFFF) return 0;
  bool unicode = code.find("\\u") != std::string_view::npos;
  if (!unicode && value < 0x100)
    return static_cast<char16_t>(
        Cp1252ToUnicode(static_cast<unsigned char>(value)));
  return value;
}

ReadResult TooLarge(const ReadLimits& limits) {
  return Fail(ReadStatus::kTooLarge,
              "The document's text is larger than the reader's limit of " +
                  MiB(limits.max_text_bytes) + ".");
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The document's bookmark names (lower case), from their string table.
std::unordered_set<std::string> BookmarkNames(std::string_view sttb) {
  std::unordered_set<std::string> names;
  if (sttb.size() < 6 || U16(sttb, 0) != 0xFFFF) return names;
  std::size_t count = U16(sttb, 2);
  std::size_t extra = U16(sttb, 4);
  std::size_t at = 6;
  for (std::size_t i = 0; i < count && at + 2 <= sttb.size(); ++i) {
    std::size_t length = U16(sttb, at);
    if (!Fits(sttb, at + 2, length * 2)) break;
    std::string name;
    for (std::size_t k = 0; k < length; ++k) {
      AppendUtf8(name, static_cast<char16_t>(U16(sttb, at + 2 + k * 2)));
    }
    names.insert(AsciiLower(name));
    at += 2 + length * 2 + extra;
  }
  return names;
}

// The words of a field code; a quoted word keeps its spaces, not its quotes.
std::vector<std::string> CodeWords(std::string_view code, std::size_t most) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (words.size() < most) {
    while (at < code.size() && code[at] == ' ') ++at;
    if (at >= code.size()) break;
    std::size_t end;
    if (code[at] == '"') {
      end = code.find('"', at + 1);
      if (end == std::string_view::npos) end = code.size();
      words.emplace_back(code.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    end = code.find(' ', at);
    if (end == std::string_view::npos) end = code.size();
    words.emplace_back(code.substr(at, end - at));
    at = end;
  }
  return words;
}

// Fields whose stored result the suite does not show: setting a variable
// or asking for one shows nothing, nor does a reference to a bookmark the
// document does not have.
bool HidesResult(std::string_view code,
                 const std::optional<std::unordered_set<std::string>>& marks) {
  std::vector<std::string> words = CodeWords(code, 2);
  if (words.empty()) return false;
  std::string keyword = AsciiLower(words[0]);
  if (keyword == "set" || keyword == "ask") return true;
  if (keyword != "ref" || words.size() < 2 || !marks) return false;
  // The suite's own marks for references to headings and numbered
  // paragraphs become references it fills in only when laid out.
  std::string target = AsciiLower(words[1]);
  if (target.starts_with("__refheading__") ||
      target.starts_with("__refnumpara__")) {
    return true;
  }
  return !marks->contains(target);
}

}  // namespace

namespace internal {

ReadResult WordStreamsToText(std::string_view main, std::string_view table0,
                             std::string_view table1, const ReadLimits& limits,
                             const DataReader& data) {
  bool word2 = U16(main, 0) == 0xA5DB;
  if (main.size() < 0x60 || (U16(main, 0) != 0xA5EC && !word2)) {
    return Damaged("its WordDocument stream has no valid header");
  }
  Fib fib;
  std::uint32_t n_fib = U16(main, 2);
  fib.flags = U16(main, 0x0A);
  fib.lid = U16(main, 6);
  if (word2) {
    // Word for Windows 2: the text of a document saved in full lies in one
    // run; a fast-saved one would need the older piece table.
    if (fib.flags & 0x0100) {
      return Fail(ReadStatus::kEncrypted, std::string(kPasswordProtected));
    }
    if (fib.flags & 0x0004) {
      return Fail(ReadStatus::kUnsupported,
                  "This Word for Windows 2 document was fast-saved; it needs "
                  "LibreOffice.");
    }
    n_fib = 101;
  }
  if (n_fib < 101) {
    return Fail(ReadStatus::kUnsupported,
                "This Word document is older than Word 6; it needs "
                "LibreOffice.");
  }
  if (fib.flags & 0x0100) {  // encrypted, or obfuscated with a password
    return Fail(ReadStatus::kEncrypted, std::string(kPasswordProtected));
  }
  fib.word6 = n_fib <= 105;
  std::string_view table;
  if (fib.word6) {
    // One stream for everything; pairs of (fc, lcb) from offset 0x58.
    table = main;
    fib.fc_min = U32(main, 0x18);
    fib.ccp_text = U32(main, 0x34);
    fib.fclcb_at = 0x58;
    fib.fclcb_count =
        word2 ? 0 : (std::min<std::size_t>(main.size(), 0x1E0) - 0x58) / 8;
  } else {
    table = (fib.flags & 0x0200) ? table1 : table0;
    if (table.empty()) {
      return Damaged(std::string("its ") +
                     ((fib.flags & 0x0200) ? "1Table" : "0Table") +
                     " stream is missing");
    }
    std::size_t at = 32;
    std::size_t csw = U16(main, at);
    at += 2 + csw * 2;
    std::size_t cslw = U16(main, at);
    std::size_t rglw = at + 2;
    at = rglw + cslw * 4;
    std::size_t cb_fclcb = U16(main, at);
    fib.fclcb_at = at + 2;
    if (cslw < 4 || !Fits(main, fib.fclcb_at, cb_fclcb * 8)) {
      return Damaged("its file information block is truncated");
    }
    fib.ccp_text = U32(main, rglw + 12);
    fib.fclcb_count = cb_fclcb;
  }

  // The piece table: where each run of characters lives and how it is coded.
  std::vector<Piece> pieces;
  std::string_view clx = fib.Blob(main, table, kClx);
  if (fib.word6 && (fib.flags & 0x0004) == 0) {
    if (!Fits(main, fib.fc_min, fib.ccp_text)) {
      return Damaged("its text lies outside the WordDocument stream");
    }
    pieces.push_back({0, fib.ccp_text, fib.fc_min, true, 0});
    clx = {};
  } else if (clx.empty()) {
    return Damaged("it has no piece table");
  }
  std::vector<std::string_view> prcs;  // property changes the pieces refer to
  std::size_t at = 0;
  while (at < clx.size()) {
    std::uint32_t kind = U8(clx, at);
    if (kind == 1) {
      std::uint32_t cb = U16(clx, at + 1);
      if (!Fits(clx, at + 3, cb))
        return Damaged("its piece table is truncated");
      prcs.push_back(clx.substr(at + 3, cb));
      at += 3 + cb;
      continue;
    }
    if (kind != 2) return Damaged("its piece table is malformed");
    std::uint32_t lcb = U32(clx, at + 1);
    if (!Fits(clx, at + 5, lcb) || lcb < 4 || (lcb - 4) % 12 != 0) {
      return Damaged("its piece table is truncated");
    }
    std::string_view plc = clx.substr(at + 5, lcb);
    std::size_t n = (lcb - 4) / 12;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t start = U32(plc, i * 4);
      std::uint32_t end = U32(plc, (i + 1) * 4);
      if (end < start || (i == 0 && start != 0) ||
          (i > 0 && start != pieces.back().cp_end)) {
        return Damaged("its piece table is out of order");
      }
      std::size_t pcd = (n + 1) * 4 + i * 8;
      std::uint32_t fc = U32(plc, pcd + 2);
      Piece piece{start, end, fc, fib.word6, U16(plc, pcd + 6)};
      if (!fib.word6 && (fc & 0x40000000)) {
        piece.eight_bit = true;
        piece.fc = (fc & ~0x40000000u) / 2;
      }
      std::uint64_t bytes =
          std::uint64_t{end - start} * (piece.eight_bit ? 1 : 2);
      if (start < fib.ccp_text) {
        if (!Fits(main, piece.fc, bytes)) {
          return Damaged("its piece table points outside the text");
        }
        total += bytes;
        // Pieces that overlap over and over would make the text endless.
        if (total > main.size()) {
          return Damaged("its piece table repeats the same text");
        }
      }
      pieces.push_back(piece);
    }
    break;
  }
  if (pieces.empty() || pieces.back().cp_end < fib.ccp_text) {
    if (fib.ccp_text > 0) return Damaged("its piece table is too short");
  }

  ParagraphIndex paragraphs(main, fib.Blob(main, table, kPlcfBtePapx), data,
                            fib.word6);

  // Where the body's fields begin, separate and end. A field character the
  // list does not name is a stray one, which must not hide the text after it.
  std::vector<std::uint32_t> field_cps;
  {
    std::string_view plc = fib.Blob(main, table, kPlcfFldMom);
    if (plc.size() >= 4) {
      std::size_t n = (plc.size() - 4) / 6;
      for (std::size_t i = 0; i < n; ++i) field_cps.push_back(U32(plc, i * 4));
      std::sort(field_cps.begin(), field_cps.end());
    }
  }
  auto is_field_mark = [&](std::uint32_t cp) {
    return field_cps.empty() ||
           std::binary_search(field_cps.begin(), field_cps.end(), cp);
  };
  // Automatic note anchors, numbered as the document says.
  std::vector<std::uint32_t> endnote_cps;
  if (!fib.word6) {
    std::string_view plc = fib.Blob(main, table, kPlcfendRef);
    if (plc.size() >= 4) {
      std::size_t n = (plc.size() - 4) / 6;
      for (std::size_t i = 0; i < n; ++i)
        endnote_cps.push_back(U32(plc, i * 4));
      std::sort(endnote_cps.begin(), endnote_cps.end());
    }
  }
  std::uint32_t footnote_number = 1, endnote_number = 1;
  std::uint32_t footnote_format = 0, endnote_format = 2;
  std::string_view dop = fib.Blob(main, table, kDop);
  if (dop.size() >= 0x38) {
    std::uint32_t first_footnote = U16(dop, 2) >> 2;
    std::uint32_t first_endnote = U16(dop, 0x34) >> 2;
    if (first_footnote) footnote_number = first_footnote;
    if (first_endnote) endnote_number = first_endnote;
    footnote_format = (U16(dop, 0x36) >> 2) & 0x0F;
    endnote_format = (U16(dop, 0x36) >> 6) & 0x0F;
  }

  std::array<char16_t, 256> eight_bit =
      EightBitTable(fib.word6 ? CodePageForLanguage(fib.lid) : nullptr);
  StyleSheet styles(fib.word6 ? std::string_view{}
                              : fib.Blob(main, table, kStshf));
  SymbolIndex symbols(main, fib.word6 ? std::string_view{}
                                      : fib.Blob(main, table, kPlcfBteChpx));

  TextBuilder out(limits);
  struct Field {
    bool in_code = true;
    bool has_result = false;
    bool hidden = false;  // a result the suite does not show
    std::string code;     // the start of the code, enough to know the field
  };
  std::optional<std::unordered_set<std::string>> bookmarks;
  if (!fib.word6) bookmarks = BookmarkNames(fib.Blob(main, table, kSttbfBkmk));
  std::vector<Field> fields;
  std::size_t fields_in_code = 0;
  char16_t high_surrogate = 0;
  char16_t previous = 0;

  for (const Piece& piece : pieces) {
    if (piece.cp_start >= fib.ccp_text) break;
    std::uint32_t end = std::min(piece.cp_end, fib.ccp_text);
    ParagraphProps piece_props;
    bool piece_has_props = false;
    if (!fib.word6 && (piece.prm & 1) && (piece.prm >> 1) < prcs.size()) {
      // A grpprl of the piece itself; it outranks the paragraph's own.
      std::string_view grpprl = prcs[piece.prm >> 1];
      if (grpprl.size() >= 2) {
        ApplySprms97(grpprl.substr(2), piece_props);
        piece_has_props = piece_props.in_table || piece_props.row_end ||
                          piece_props.inner_row_end;
      }
    }
    for (std::uint32_t cp = piece.cp_start; cp < end; ++cp) {
      std::uint32_t offset = cp - piece.cp_start;
      std::uint32_t fc;
      char16_t c;
      if (piece.eight_bit) {
        fc = piece.fc + offset;
        c = eight_bit[U8(main, fc)];
      } else {
        fc = piece.fc + offset * 2;
        c = static_cast<char16_t>(U16(main, fc));
      }
      char16_t before = previous;
      previous = c;
      if (c >= 0x13 && c <= 0x15 && !is_field_mark(cp)) continue;
      if (c == 0x13) {
        if (fields.size() >= 4096) return Damaged("its fields nest too deep");
        fields.push_back({});
        ++fields_in_code;
        continue;
      }
      if (c == 0x14) {
        if (!fields.empty() && fields.back().in_code) {
          Field& field = fields.back();
          field.in_code = false;
          field.has_result = true;
          field.hidden = HidesResult(field.code, bookmarks);
          if (!field.hidden) --fields_in_code;
        }
        continue;
      }
      if (c == 0x15) {
        if (fields.empty()) continue;
        Field field = std::move(fields.back());
        fields.pop_back();
        if (field.in_code || field.hidden) --fields_in_code;
        if (field.has_result || fields_in_code > 0) continue;
        // A symbol inserted as a field shows its character.
        if (char32_t symbol = SymbolFieldCharacter(field.code)) {
          if (!out.Append(symbol)) return TooLarge(limits);
        }
        continue;
      }
      if (fields_in_code > 0) {
        Field& field = fields.back();
        if (field.in_code && field.code.size() < 256 && c >= 0x20) {
          AppendUtf8(field.code, c);
        }
        continue;
      }
      bool ok = true;
      if (c >= 0xD800 && c < 0xDC00) {
        if (high_surrogate) ok = out.Append(0xFFFD);
        high_surrogate = c;
        if (!ok) return TooLarge(limits);
        continue;
      }
      if (c >= 0xDC00 && c < 0xE000) {
        ok = out.Append(high_surrogate
                            ? 0x10000 + ((high_surrogate - 0xD800) << 10) +
                                  (c - 0xDC00)
                            : 0xFFFD);
        high_surrogate = 0;
        if (!ok) return TooLarge(limits);
        continue;
      }
      if (high_surrogate) {
        high_surrogate = 0;
        if (!out.Append(0xFFFD)) return TooLarge(limits);
      }
      switch (c) {
        case 0x0D:
        case 0x07: {
          ParagraphProps props =
              paragraphs.Lookup(fc, fib.word6 ? nullptr : &styles);
          if (piece_has_props) {
            props.in_table |= piece_props.in_table;
            props.row_end |= piece_props.row_end;
            props.inner_row_end |= piece_props.inner_row_end;
            props.known = true;
          }
          if (c == 0x0D && props.inner_row_end) break;
          if (c == 0x07) {
            bool row_end = props.known ? props.row_end
                                       : before == 0x07 && out.ParagraphEmpty();
            if (row_end) break;
          }
          if (c == 0x0D && !props.in_table && props.has_anchor) {
            // A drop capital joins the paragraph after it; other positioned
            // paragraphs are a frame, outside the body text.
            if (props.drop_cap) break;
            if (!props.frame.IsEmpty()) {
              out.DropParagraph();
              break;
            }
          }
          ok = out.EndParagraph();
          break;
        }
        case 0x0C:
        case 0x0E:
          // A page or column break before any text is an attribute of the
          // paragraph; after text it starts a new one.
          if (!out.ParagraphEmpty()) ok = out.EndParagraph();
          break;
        case 0x0B:
          ok = out.Append('\n');
          break;
        case 0x09:
          ok = out.Append('\t');
          break;
        case 0x1E:
          ok = out.Append(0x2011);
          break;
        case 0x1F:
          ok = out.Append(0x00AD);
          break;
        case 0x02: {
          bool endnote =
              std::binary_search(endnote_cps.begin(), endnote_cps.end(), cp);
          ok = out.AppendString(
              endnote ? NoteLabel(endnote_number++, endnote_format)
                      : NoteLabel(footnote_number++, footnote_format));
          break;
        }
        case 0x28:
          if (char16_t symbol = fib.word6 ? 0 : symbols.Lookup(fc)) {
            ok = out.Append(symbol);
            break;
          }
          ok = out.Append(c);
          break;
        default:
          if (c >= 0x20) ok = out.Append(c);
          break;
      }
      if (!ok) return TooLarge(limits);
    }
  }
  return {ReadStatus::kOk, out.Take(), ""};
}

}  // namespace internal

namespace {

struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using InfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;

// The named stream at the top of the container, or null when it is absent
// or damaged. Through the class's own lookup, which reports a damaged stream
// as an error rather than as a warning on stderr.
InputPtr OpenChild(GsfInfile* ole, const char* name) {
  auto* klass = reinterpret_cast<GsfInfileClass*>(G_OBJECT_GET_CLASS(ole));
  GError* error = nullptr;
  InputPtr input;
  if (klass->child_by_name) {
    input.reset(klass->child_by_name(ole, name, &error));
  } else {
    int count = gsf_infile_num_children(ole);
    for (int i = 0; i < count && klass->child_by_index; ++i) {
      const char* child = gsf_infile_name_by_index(ole, i);
      if (!child || std::strcmp(child, name) != 0) continue;
      input.reset(klass->child_by_index(ole, i, &error));
      break;
    }
  }
  if (error) {
    g_error_free(error);
    return nullptr;
  }
  return input;
}

// Reads a whole stream of the compound file, within the part limit.
// Returns false with `result` set when it cannot.
bool ReadStream(GsfInfile* ole, const char* name, const ReadLimits& limits,
                std::string& bytes, ReadResult& result) {
  InputPtr input = OpenChild(ole, name);
  if (!input) return true;  // absent: the caller decides
  gsf_off_t size = gsf_input_size(input.get());
  if (size < 0 || static_cast<std::uint64_t>(size) > limits.max_part_bytes) {
    result = Fail(ReadStatus::kTooLarge,
                  std::string("The document's ") + name +
                      " stream is larger than the reader's limit of " +
                      MiB(limits.max_part_bytes) + ".");
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 20);
    if (!gsf_input_read(input.get(), chunk,
                        reinterpret_cast<guint8*>(bytes.data() + done))) {
      result = Damaged(std::string("its ") + name + " stream cannot be read");
      return false;
    }
    done += chunk;
  }
  return true;
}

bool HasStream(GsfInfile* ole, const char* name) {
  InputPtr input = OpenChild(ole, name);
  return input != nullptr;
}

void IgnoreLibraryWarnings(const gchar*, GLogLevelFlags, const gchar*,
                           gpointer) {}

}  // namespace

bool IsWordBinary(std::string_view bytes) {
  return bytes.starts_with(kOle2Magic) || bytes.starts_with(kWinWord2Magic);
}

ReadResult ReadWordBinary(std::string_view bytes, const ReadLimits& limits) {
  if (bytes.starts_with(kWinWord2Magic)) {
    return internal::WordStreamsToText(bytes, {}, {}, limits);
  }
  // A damaged container is reported through the result, not on stderr.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    g_log_set_handler(
        "libgsf:msole",
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                    G_LOG_LEVEL_DEBUG),
        IgnoreLibraryWarnings, nullptr);
  });
  InputPtr memory(
      gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                           static_cast<gsf_off_t>(bytes.size()), FALSE));
  if (!memory) return Fail(ReadStatus::kTooLarge, "Out of memory.");
  GError* error = nullptr;
  InfilePtr ole(gsf_infile_msole_new(memory.get(), &error));
  if (!ole) {
    std::string why = error && error->message ? error->message : "unknown";
    if (error) g_error_free(error);
    return Damaged("its OLE2 container cannot be read (" + why + ")");
  }
  if (HasStream(ole.get(), "EncryptionInfo") &&
      HasStream(ole.get(), "EncryptedPackage")) {
    return Fail(ReadStatus::kEncrypted, std::string(kPasswordProtected));
  }
  ReadResult result;
  std::string main;
  if (!ReadStream(ole.get(), "WordDocument", limits, main, result)) {
    return result;
  }
  if (main.empty()) {
    if (HasStream(ole.get(), "Workbook") || HasStream(ole.get(), "Book")) {
      return Fail(ReadStatus::kUnsupported,
                  "This is not a text document (a spreadsheet); it needs "
                  "LibreOffice.");
    }
    if (HasStream(ole.get(), "PowerPoint Document")) {
      return Fail(ReadStatus::kUnsupported,
                  "This is not a text document (a presentation); it needs "
                  "LibreOffice.");
    }
    return Fail(ReadStatus::kUnsupported,
                "This compound file is not a Word document; it needs "
                "LibreOffice.");
  }
  std::string table0, table1;
  bool which = (U16(main, 0x0A) & 0x0200) != 0;
  if (!ReadStream(ole.get(), which ? "1Table" : "0Table", limits,
                  which ? table1 : table0, result)) {
    return result;
  }
  // The Data stream also holds the pictures: read only what is asked for.
  InputPtr data = OpenChild(ole.get(), "Data");
  internal::DataReader read_data = [&](std::uint32_t offset) {
    std::string grpprl;
    guint8 size[2];
    if (!data || gsf_input_seek(data.get(), offset, G_SEEK_SET) ||
        !gsf_input_read(data.get(), 2, size)) {
      return grpprl;
    }
    grpprl.resize(size[0] | size[1] << 8);
    if (!grpprl.empty() &&
        !gsf_input_read(data.get(), grpprl.size(),
                        reinterpret_cast<guint8*>(grpprl.data()))) {
      grpprl.clear();
    }
    return grpprl;
  };
  return internal::WordStreamsToText(main, table0, table1, limits, read_data);
}

}  // namespace quill::office
