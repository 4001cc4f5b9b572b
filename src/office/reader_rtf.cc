#include "office/reader_rtf.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "office/note_label.h"
#include "platform/cp1252.h"
#include "platform/utf8.h"

namespace quill::office::internal {
namespace {

// A pseudo code page for fonts with the symbol character set: the suite
// puts their characters in the private-use area at U+F000.
constexpr int kSymbolCodePage = -2;

// The Windows code page of an RTF \fcharset value; 0 when the font takes
// the document's code page.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 2:
      return kSymbolCodePage;
    case 77:
      return 10000;
    case 78:
      return 10001;
    case 79:
      return 10003;
    case 80:
      return 10008;
    case 81:
      return 10002;
    case 83:
      return 10005;
    case 84:
      return 10004;
    case 85:
      return 10006;
    case 86:
      return 10081;
    case 87:
      return 10021;
    case 88:
      return 10029;
    case 89:
      return 10007;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 254:
      return 437;
    case 255:
      return 850;
    default:
      return 0;
  }
}

std::string IconvName(int code_page) {
  switch (code_page) {
    case 10000:
      return "MACINTOSH";
    case 10001:
      return "CP932";
    case 10003:
      return "CP949";
    case 10002:
      return "BIG5";
    case 10008:
      return "GBK";
    case 10006:
      return "MAC-GREEK";
    case 10007:
      return "MAC-CYRILLIC";
    case 10029:
      return "MAC-CENTRALEUROPE";
    case 10081:
      return "MAC-TURKISH";
    case 20127:
      return "ASCII";
    case 20866:
      return "KOI8-R";
    case 28591:
      return "ISO-8859-1";
    case 65001:
      return "UTF-8";
    case 1361:
      return "JOHAB";
    default:
      return "CP" + std::to_string(code_page);
  }
}

// Turns the bytes of one code page into UTF-8. Converters are opened once
// per code page and document; a code page iconv does not know, and bytes a
// code page does not define, are read as Windows-1252.
class Decoder {
 public:
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    for (auto& [page, cd] : converters_) {
      if (cd != kNone) iconv_close(cd);
    }
  }

  void Decode(std::string_view bytes, int code_page, std::string& out) {
    if (code_page == kSymbolCodePage) {
      for (char ch : bytes) {
        AppendUtf8(out, 0xF000 + static_cast<unsigned char>(ch));
      }
      return;
    }
    iconv_t cd = code_page == 1252 ? kNone : Converter(code_page);
    if (cd == kNone) {
      for (char ch : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
      return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
      char buffer[1024];
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      std::size_t done = iconv(cd, &in, &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (done != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // An undefined or cut-off byte: keep it as Windows-1252 and go on.
      AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(*in)));
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

  iconv_t Converter(int code_page) {
    auto found = converters_.find(code_page);
    if (found != converters_.end()) return found->second;
    iconv_t cd = iconv_open("UTF-8", IconvName(code_page).c_str());
    converters_.emplace(code_page, cd);
    return cd;
  }

  std::unordered_map<int, iconv_t> converters_;
};

enum class Dest : std::uint8_t {
  kBody,       // text that belongs to the body
  kSkip,       // a destination whose text is not body text
  kFontTable,  // skipped, but read for the fonts' character sets
  kNote,       // a footnote or endnote: skipped, its anchor number stays
  kFieldCode,  // a field's instruction: skipped, read for SYMBOL fields
};

struct Group {
  Dest dest = Dest::kBody;
  int uc = 1;     // characters that stand in for each \uN
  int font = -1;  // the current font, -1 for the default
  bool note_root = false;
  bool field_code_root = false;
  bool endnote = false;
};

// How footnotes or endnotes are numbered.
struct NoteNumbering {
  int start = 1;
  char style = '1';  // '1', 'a', 'A', 'i', 'I' or '*'
  int count = 0;
};

std::string NoteLabel(const NoteNumbering& numbering) {
  int n = numbering.start + numbering.count - 1;
  switch (numbering.style) {
    case 'a':
    case 'A':
      if (n <= 0) return std::to_string(n);
      return RepeatedLetter(n, numbering.style == 'A');
    case 'i':
    case 'I':
      if (n <= 0 || n > 100000) return std::to_string(n);
      return RomanNumeral(n, numbering.style == 'I');
    case '*':
      if (n <= 0) return std::to_string(n);
      // At most 64 marks: the same mark as n, repeated no further.
      if (n > 256) n = 253 + (n - 1) % 4;
      return RepeatedMark(n);
    default:
      return std::to_string(n);
  }
}

enum class Word : std::uint8_t {
  kOther,
  kSkipDestination,
  kFontTable,
  kFootnote,
  kFieldCode,
  kPar,
  kLine,
  kTab,
  kPage,
  kSect,
  kCell,
  kNestCell,
  kRow,
  kInTable,
  kPard,
  kPlain,
  kFont,
  kCharset,
  kFontCodePage,
  kAnsiCodePage,
  kAnsi,
  kMac,
  kPc,
  kPca,
  kDefaultFont,
  kUc,
  kU,
  kBin,
  kEndnote,
  kFootnoteStart,
  kEndnoteStart,
  kFootnoteStyle,  // the style is the last letters of the word
  kEndnoteStyle,
  kPageNumber,
  kSectionDefaults,
  kRowDefaults,
  kCellMerged,
  kCellEdge,
  kFrameSize,
  kSectionBreak,
  kChar,  // a named character, in `CharOf`
};

const std::unordered_map<std::string_view, Word>& Words() {
  static const auto* kWords = new std::unordered_map<std::string_view, Word>{
      // Destinations whose text is not part of the body.
      {"aftncn", Word::kSkipDestination},
      {"aftnsep", Word::kSkipDestination},
      {"aftnsepc", Word::kSkipDestination},
      {"annotation", Word::kSkipDestination},
      {"atnauthor", Word::kSkipDestination},
      {"atndate", Word::kSkipDestination},
      {"atnicn", Word::kSkipDestination},
      {"atnid", Word::kSkipDestination},
      {"atnref", Word::kSkipDestination},
      {"atntime", Word::kSkipDestination},
      {"atrfend", Word::kSkipDestination},
      {"atrfstart", Word::kSkipDestination},
      {"author", Word::kSkipDestination},
      {"bkmkend", Word::kSkipDestination},
      {"bkmkstart", Word::kSkipDestination},
      {"buptim", Word::kSkipDestination},
      {"colortbl", Word::kSkipDestination},
      {"comment", Word::kSkipDestination},
      {"creatim", Word::kSkipDestination},
      {"do", Word::kSkipDestination},
      {"doccomm", Word::kSkipDestination},
      {"falt", Word::kSkipDestination},
      {"footer", Word::kSkipDestination},
      {"footerf", Word::kSkipDestination},
      {"footerl", Word::kSkipDestination},
      {"footerr", Word::kSkipDestination},
      {"ftncn", Word::kSkipDestination},
      {"ftnsep", Word::kSkipDestination},
      {"ftnsepc", Word::kSkipDestination},
      {"header", Word::kSkipDestination},
      {"headerf", Word::kSkipDestination},
      {"headerl", Word::kSkipDestination},
      {"headerr", Word::kSkipDestination},
      {"info", Word::kSkipDestination},
      {"keywords", Word::kSkipDestination},
      {"levelnumbers", Word::kSkipDestination},
      {"leveltext", Word::kSkipDestination},
      {"listname", Word::kSkipDestination},
      {"listoverridetable", Word::kSkipDestination},
      {"listtable", Word::kSkipDestination},
      {"listtext", Word::kSkipDestination},
      {"nonesttables", Word::kSkipDestination},
      {"nonshppict", Word::kSkipDestination},
      {"objdata", Word::kSkipDestination},
      {"operator", Word::kSkipDestination},
      {"pict", Word::kSkipDestination},
      {"pn", Word::kSkipDestination},
      {"pntext", Word::kSkipDestination},
      {"pntxta", Word::kSkipDestination},
      {"pntxtb", Word::kSkipDestination},
      {"printim", Word::kSkipDestination},
      {"revtbl", Word::kSkipDestination},
      {"revtim", Word::kSkipDestination},
      {"rsidtbl", Word::kSkipDestination},
      {"rxe", Word::kSkipDestination},
      {"shp", Word::kSkipDestination},
      {"shpgrp", Word::kSkipDestination},
      {"shpinst", Word::kSkipDestination},
      {"shprslt", Word::kSkipDestination},
      {"shptxt", Word::kSkipDestination},
      {"stylesheet", Word::kSkipDestination},
      {"subject", Word::kSkipDestination},
      {"tc", Word::kSkipDestination},
      {"tcn", Word::kSkipDestination},
      {"template", Word::kSkipDestination},
      {"title", Word::kSkipDestination},
      {"txe", Word::kSkipDestination},
      {"xe", Word::kSkipDestination},
      {"fonttbl", Word::kFontTable},
      {"footnote", Word::kFootnote},
      {"fldinst", Word::kFieldCode},
      // Breaks and table structure.
      {"par", Word::kPar},
      {"line", Word::kLine},
      {"tab", Word::kTab},
      {"page", Word::kPage},
      {"column", Word::kPage},
      {"sect", Word::kSect},
      {"cell", Word::kCell},
      {"nestcell", Word::kNestCell},
      {"row", Word::kRow},
      {"intbl", Word::kInTable},
      {"pard", Word::kPard},
      // Fonts and code pages.
      {"plain", Word::kPlain},
      {"f", Word::kFont},
      {"fcharset", Word::kCharset},
      {"cpg", Word::kFontCodePage},
      {"ansicpg", Word::kAnsiCodePage},
      {"ansi", Word::kAnsi},
      {"mac", Word::kMac},
      {"pc", Word::kPc},
      {"pca", Word::kPca},
      {"deff", Word::kDefaultFont},
      {"uc", Word::kUc},
      {"u", Word::kU},
      {"bin", Word::kBin},
      // Notes.
      {"ftnalt", Word::kEndnote},
      {"ftnstart", Word::kFootnoteStart},
      {"aftnstart", Word::kEndnoteStart},
      {"ftnnar", Word::kFootnoteStyle},
      {"ftnnalc", Word::kFootnoteStyle},
      {"ftnnauc", Word::kFootnoteStyle},
      {"ftnnrlc", Word::kFootnoteStyle},
      {"ftnnruc", Word::kFootnoteStyle},
      {"ftnnchi", Word::kFootnoteStyle},
      {"aftnnar", Word::kEndnoteStyle},
      {"aftnnalc", Word::kEndnoteStyle},
      {"aftnnauc", Word::kEndnoteStyle},
      {"aftnnrlc", Word::kEndnoteStyle},
      {"aftnnruc", Word::kEndnoteStyle},
      {"aftnnchi", Word::kEndnoteStyle},
      {"chpgn", Word::kPageNumber},
      {"sectd", Word::kSectionDefaults},
      {"trowd", Word::kRowDefaults},
      {"clmrg", Word::kCellMerged},
      {"cellx", Word::kCellEdge},
      {"absw", Word::kFrameSize},
      {"absh", Word::kFrameSize},
      {"posx", Word::kFrameSize},
      {"posy", Word::kFrameSize},
      {"sbknone", Word::kSectionBreak},
      {"sbkpage", Word::kSectionBreak},
      {"sbkcol", Word::kSectionBreak},
      {"sbkeven", Word::kSectionBreak},
      {"sbkodd", Word::kSectionBreak},
      // Named characters.
      {"emdash", Word::kChar},
      {"endash", Word::kChar},
      {"bullet", Word::kChar},
      {"lquote", Word::kChar},
      {"rquote", Word::kChar},
      {"ldblquote", Word::kChar},
      {"rdblquote", Word::kChar},
  };
  return *kWords;
}

char32_t CharOf(std::string_view word) {
  if (word == "emdash") return 0x2014;
  if (word == "endash") return 0x2013;
  if (word == "bullet") return 0x2022;
  if (word == "lquote") return 0x2018;
  if (word == "rquote") return 0x2019;
  if (word == "ldblquote") return 0x201C;
  return 0x201D;  // rdblquote
}

char NumberingStyle(std::string_view word) {
  if (word.ends_with("nar")) return '1';
  if (word.ends_with("nalc")) return 'a';
  if (word.ends_with("nauc")) return 'A';
  if (word.ends_with("nrlc")) return 'i';
  if (word.ends_with("nruc")) return 'I';
  return '*';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string MiB(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

class RtfReader {
 public:
  RtfReader(std::string_view bytes, const ReadLimits& limits)
      : in_(bytes), limits_(limits) {}

  ReadResult Read() {
    Parse();
    if (status_ != ReadStatus::kOk) return {status_, "", description_};
    // The paragraph after the last break is there only when something is
    // in it; a table that ends the document is followed by an empty one.
    bool keep_open =
        (need_par_ && (need_sect_ || section_continuous_)) || need_final_par_;
    if (!keep_open && out_.ends_with("\r\n")) out_.resize(out_.size() - 2);
    return {ReadStatus::kOk, std::move(out_), ""};
  }

 private:
  struct Font {
    int charset = -1;
    int code_page = 0;
  };

  Group& Top() { return groups_.back(); }

  bool InBody() const {
    return !groups_.empty() && groups_.back().dest == Dest::kBody && !in_frame_;
  }

  std::string& Target() { return in_table_ ? row_ : out_; }

  void Fail(ReadStatus status, std::string description) {
    if (status_ != ReadStatus::kOk) return;
    status_ = status;
    description_ = std::move(description);
  }

  void CheckSize() {
    if (out_.size() + row_.size() > limits_.max_text_bytes) {
      Fail(ReadStatus::kTooLarge,
           "The document's text is larger than the reader's limit of " +
               MiB(limits_.max_text_bytes) + ".");
    }
  }

  int CodePage() const {
    int font = groups_.empty() ? -1 : groups_.back().font;
    if (font < 0) font = default_font_;
    auto found = fonts_.find(font);
    if (found != fonts_.end()) {
      if (found->second.code_page != 0) return found->second.code_page;
      int page = CodePageOfCharset(found->second.charset);
      if (page != 0) return page;
    }
    return document_code_page_;
  }

  // Text, decoded, to the paragraph being read: line ends in it end the
  // paragraph and other control characters are dropped, as the suite does.
  void EmitUtf8(std::string_view text) {
    std::string& target = Target();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 || c == '\t') continue;
      if (i > start) {
        target.append(text.substr(start, i - start));
        MarkText();
      }
      start = i + 1;
      if (c == '\r' || c == '\n') EndParagraph();
    }
    if (start < text.size()) {
      target.append(text.substr(start));
      MarkText();
    }
    CheckSize();
  }

  void MarkText() {
    need_par_ = true;
    need_sect_ = true;
  }

  void EmitChar(char32_t c) {
    std::string utf8;
    AppendUtf8(utf8, c);
    EmitUtf8(utf8);
  }

  void Flush() {
    if (pending_.empty()) return;
    decoded_.clear();
    decoder_.Decode(pending_, pending_code_page_, decoded_);
    pending_.clear();
    EmitUtf8(decoded_);
  }

  void AddByte(char byte) {
    int page = CodePage();
    if (!pending_.empty() && page != pending_code_page_) Flush();
    pending_code_page_ = page;
    pending_.push_back(byte);
  }

  // The suite drops a cell past the row's \cellx definitions, and a cell
  // merged into the one before it when it holds nothing.
  void EndCell() {
    std::size_t index = cell_index_++;
    bool beyond = cell_count_ > 0 && index >= cell_count_;
    bool merged_empty = index < merged_cells_.size() && merged_cells_[index] &&
                        row_.size() == cell_start_;
    if (beyond || merged_empty) {
      row_.resize(std::min(row_.size(), cell_start_));
    } else {
      EndParagraph();
    }
    cell_start_ = row_.size();
  }

  void EndParagraph() {
    Target().append("\r\n");
    need_par_ = false;
    if (!in_table_) need_final_par_ = false;
  }

  void EmitUnicode(long value) {
    // The value is a signed 16-bit number; wider ones keep their low bits.
    auto c = static_cast<char32_t>(static_cast<std::uint16_t>(value));
    if (c >= 0xD800 && c < 0xDC00) {
      high_surrogate_ = c;
      return;
    }
    if (c >= 0xDC00 && c < 0xE000) {
      if (high_surrogate_ == 0) return;
      c = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (c - 0xDC00);
    }
    high_surrogate_ = 0;
    EmitChar(c);
  }

  void PushGroup() {
    if (groups_.size() >= static_cast<std::size_t>(limits_.max_nesting)) {
      Fail(ReadStatus::kTooLarge,
           "The document nests groups deeper than the reader's limit of " +
               std::to_string(limits_.max_nesting) + ".");
      return;
    }
    Group group = groups_.empty() ? Group{} : groups_.back();
    group.note_root = false;
    group.field_code_root = false;
    group.endnote = false;
    groups_.push_back(group);
  }

  void PopGroup() {
    Group closed = groups_.back();
    groups_.pop_back();
    if (closed.field_code_root && InBody()) EmitSymbolField();
    if (closed.note_root && InBody()) {
      std::string label = TrimmedMark();
      if (note_numbered_ || label.empty()) {
        NoteNumbering& numbering = closed.endnote ? endnotes_ : footnotes_;
        ++numbering.count;
        label = NoteLabel(numbering);
      }
      EmitUtf8(label);
    }
  }

  // The suite inserts the character a SYMBOL field names, and then shows
  // the field's result as well.
  void EmitSymbolField() {
    std::string_view code = field_code_;
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    if (!code.starts_with("SYMBOL ")) return;
    code.remove_prefix(7);
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    int base = 10;
    if (code.starts_with("0x") || code.starts_with("0X")) {
      base = 16;
      code.remove_prefix(2);
    }
    long value = 0;
    std::size_t digits = 0;
    for (char ch : code) {
      int digit = HexValue(ch);
      if (digit < 0 || digit >= base || digits >= 8) break;
      value = value * base + digit;
      ++digits;
    }
    if (digits == 0 || value <= 0 || value > 0x10FFFF) return;
    if (value >= 0xD800 && value < 0xE000) return;
    EmitChar(value < 0x100 ? Cp1252ToUnicode(static_cast<unsigned char>(value))
                           : static_cast<char32_t>(value));
  }

  bool CollectingMark() const {
    return note_collecting_ && !groups_.empty() &&
           groups_.back().dest == Dest::kNote;
  }

  std::string TrimmedMark() const {
    std::string label;
    for (char ch : note_mark_) {
      if (ch != ' ' && ch != '\t') label.push_back(ch);
    }
    return label;
  }

  void Parse() {
    const std::size_t n = in_.size();
    while (pos_ < n && status_ == ReadStatus::kOk) {
      char c = in_[pos_];
      if (c == '{') {
        Flush();
        skip_ = 0;
        star_ = false;
        PushGroup();
        ++pos_;
      } else if (c == '}') {
        Flush();
        skip_ = 0;
        star_ = false;
        ++pos_;
        if (groups_.empty()) return;
        PopGroup();
        // What follows the document's closing brace is not part of it.
        if (groups_.empty()) return;
      } else if (c == '\\') {
        Control();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        std::size_t end = pos_;
        while (end < n && in_[end] != '{' && in_[end] != '}' &&
               in_[end] != '\\' && in_[end] != '\r' && in_[end] != '\n') {
          ++end;
        }
        if (CollectingMark()) {
          while (skip_ > 0 && pos_ < end) {
            ++pos_;
            --skip_;
          }
          for (std::size_t i = pos_; i < end && note_mark_.size() < 64; ++i) {
            AppendUtf8(note_mark_,
                       Cp1252ToUnicode(static_cast<unsigned char>(in_[i])));
          }
        }
        if (Top().dest == Dest::kFieldCode && field_code_.size() < 256) {
          field_code_.append(
              in_.substr(pos_, std::min<std::size_t>(end - pos_, 256)));
        }
        if (InBody()) {
          while (skip_ > 0 && pos_ < end) {
            ++pos_;
            --skip_;
          }
          if (pos_ < end) {
            int page = CodePage();
            if (!pending_.empty() && page != pending_code_page_) Flush();
            pending_code_page_ = page;
            pending_.append(in_.substr(pos_, end - pos_));
            // Long runs go out in pieces, so the limit on the text holds.
            if (pending_.size() > (1u << 16)) Flush();
          }
        }
        pos_ = end;
      }
    }
    Flush();
    // A document cut short ends where it stops; a row never closed by \row
    // is not in the suite's text either.
  }

  // One control word or symbol at pos_ (a backslash).
  void Control() {
    const std::size_t n = in_.size();
    ++pos_;
    if (pos_ >= n) return;
    char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    std::size_t start = pos_;
    while (pos_ < n && IsLetter(in_[pos_]) && pos_ - start < 32) ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    bool has_param = false;
    bool negative = false;
    long param = 0;
    if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n &&
        IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    std::size_t digits = 0;
    while (pos_ < n && IsDigit(in_[pos_])) {
      if (digits < 10) param = param * 10 + (in_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    has_param = digits > 0;
    if (negative) param = -param;
    if (pos_ < n && in_[pos_] == ' ') ++pos_;
    if (word == "bin") {
      // Binary data is never text; skip it whatever group it is in.
      Flush();
      std::size_t length = param > 0 ? static_cast<std::size_t>(param) : 0;
      pos_ += std::min(length, n - pos_);
      return;
    }
    ControlWord(word, has_param ? param : -1, has_param);
  }

  void Symbol(char c) {
    bool body = InBody();
    if (c == '\'') {
      int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
      int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
      if (hi < 0 || lo < 0) {
        // A broken escape stands for nothing.
        if (hi >= 0) ++pos_;
        return;
      }
      pos_ += 2;
      if (!body && !CollectingMark()) return;
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (body) {
        AddByte(static_cast<char>(hi * 16 + lo));
      } else if (note_mark_.size() < 64) {
        AppendUtf8(note_mark_,
                   Cp1252ToUnicode(static_cast<unsigned char>(hi * 16 + lo)));
      }
      return;
    }
    if (c == '*') {
      star_ = true;
      return;
    }
    if (!body) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        AddByte(c);
        return;
      case '~':
        Flush();
        EmitChar(0x00A0);
        return;
      case '-':
        Flush();
        EmitChar(0x00AD);
        return;
      case '_':
        Flush();
        EmitChar(0x2011);
        return;
      case '\r':
      case '\n':
        Flush();
        EndParagraph();
        return;
      case '\t':
        AddByte('\t');
        return;
      default:
        return;
    }
  }

  void ControlWord(std::string_view word, long param, bool has_param) {
    Flush();
    Group& group = Top();
    auto found = Words().find(word);
    Word kind = found == Words().end() ? Word::kOther : found->second;
    bool starred = star_;
    star_ = false;

    if (group.dest == Dest::kFontTable) {
      if (kind == Word::kFont) {
        font_being_defined_ = static_cast<int>(param);
      } else if (kind == Word::kCharset && has_param) {
        fonts_[font_being_defined_].charset = static_cast<int>(param);
      } else if (kind == Word::kFontCodePage && has_param) {
        fonts_[font_being_defined_].code_page = static_cast<int>(param);
      }
      return;
    }
    if (group.dest == Dest::kNote) {
      if (kind == Word::kEndnote && group.note_root) group.endnote = true;
      // A note whose text starts with \chftn is numbered; text before its
      // first paragraph is a custom mark.
      if (word == "chftn" || kind == Word::kPard) note_collecting_ = false;
      if (word == "chftn" && note_mark_.empty()) note_numbered_ = true;
      if (kind == Word::kU && has_param && note_collecting_) {
        long value = static_cast<std::uint16_t>(param);
        if (note_mark_.size() < 64 && (value < 0xD800 || value >= 0xE000)) {
          AppendUtf8(note_mark_, static_cast<char32_t>(value));
        }
        skip_ = group.uc;
      }
      return;
    }
    if (group.dest != Dest::kBody) return;

    // A starred destination the reader does not show is skipped, as is
    // every one it knows to hold no body text; the suite shows \ud.
    if (starred && word != "ud" && kind != Word::kFootnote &&
        kind != Word::kFieldCode) {
      group.dest = Dest::kSkip;
      return;
    }
    if (in_frame_) {
      switch (kind) {
        case Word::kPar:
        case Word::kLine:
        case Word::kTab:
        case Word::kPage:
        case Word::kU:
        case Word::kChar:
        case Word::kPageNumber:
          return;
        default:
          break;
      }
    }
    switch (kind) {
      case Word::kOther:
        return;
      case Word::kSkipDestination:
        group.dest = Dest::kSkip;
        return;
      case Word::kFontTable:
        group.dest = Dest::kFontTable;
        return;
      case Word::kFieldCode:
        group.dest = Dest::kFieldCode;
        group.field_code_root = true;
        field_code_.clear();
        return;
      case Word::kFootnote:
        group.dest = Dest::kNote;
        group.note_root = true;
        note_mark_.clear();
        note_collecting_ = true;
        note_numbered_ = false;
        return;
      case Word::kPar:
        EndParagraph();
        return;
      case Word::kLine:
        Target().push_back('\n');
        MarkText();
        return;
      case Word::kTab:
        EmitUtf8("\t");
        return;
      case Word::kPage:
        // The suite splits the paragraph at a page break; in a table it
        // ignores the break.
        if (!in_table_ && need_par_) EndParagraph();
        return;
      case Word::kSect:
        if (in_table_) return;
        if (need_par_) EndParagraph();
        // Every section has a paragraph, even an empty one.
        need_par_ = true;
        need_sect_ = false;
        return;
      case Word::kCell:
        if (!in_table_) return;
        ++cells_;
        EndCell();
        return;
      case Word::kNestCell:
        if (!in_table_) return;
        EndParagraph();
        ++cells_;
        return;
      case Word::kRowDefaults:
        // Definitions repeated within a row add to those it started with.
        if (cell_index_ > 0) return;
        cell_count_ = 0;
        merged_cells_.clear();
        merge_next_cell_ = false;
        return;
      case Word::kCellMerged:
        merge_next_cell_ = true;
        return;
      case Word::kCellEdge:
        merged_cells_.push_back(merge_next_cell_);
        merge_next_cell_ = false;
        ++cell_count_;
        return;
      case Word::kRow:
        if (!in_table_) {
          // Outside a table the suite still ends the paragraph.
          EndParagraph();
          return;
        }
        out_.append(row_);
        row_.clear();
        cells_ = 0;
        cell_index_ = 0;
        cell_start_ = 0;
        need_final_par_ = true;
        return;
      case Word::kInTable:
        in_table_ = true;
        return;
      case Word::kPard:
        // \pard between \cell and \row stays in the table.
        if (cells_ == 0) in_table_ = false;
        in_frame_ = false;
        return;
      case Word::kPlain:
        group.font = -1;
        return;
      case Word::kFont:
        group.font = static_cast<int>(param);
        return;
      case Word::kCharset:
      case Word::kFontCodePage:
        return;
      case Word::kAnsiCodePage:
        if (has_param && param > 0)
          document_code_page_ = static_cast<int>(param);
        return;
      case Word::kAnsi:
        document_code_page_ = 1252;
        return;
      case Word::kMac:
        document_code_page_ = 10000;
        return;
      case Word::kPc:
        document_code_page_ = 437;
        return;
      case Word::kPca:
        document_code_page_ = 850;
        return;
      case Word::kDefaultFont:
        if (has_param) default_font_ = static_cast<int>(param);
        return;
      case Word::kUc:
        if (has_param && param >= 0)
          group.uc = static_cast<int>(std::min(param, 16L));
        return;
      case Word::kU:
        if (!has_param) return;
        EmitUnicode(param);
        skip_ = group.uc;
        return;
      case Word::kBin:
        return;
      case Word::kEndnote:
        return;
      case Word::kFootnoteStart:
        if (has_param) footnotes_.start = static_cast<int>(param);
        return;
      case Word::kEndnoteStart:
        if (has_param) endnotes_.start = static_cast<int>(param);
        return;
      case Word::kFootnoteStyle:
        footnotes_.style = NumberingStyle(word);
        return;
      case Word::kEndnoteStyle:
        endnotes_.style = NumberingStyle(word);
        return;
      case Word::kFrameSize:
        // A paragraph with a frame size or position goes into a frame of
        // its own, outside the body.
        if (has_param && param > 0) in_frame_ = true;
        return;
      case Word::kSectionDefaults:
        section_continuous_ = false;
        return;
      case Word::kSectionBreak:
        section_continuous_ = word == "sbknone";
        return;
      case Word::kPageNumber:
        EmitUtf8("1");
        return;
      case Word::kChar:
        EmitChar(CharOf(word));
        return;
    }
  }

  std::string_view in_;
  const ReadLimits& limits_;
  std::size_t pos_ = 0;
  ReadStatus status_ = ReadStatus::kOk;
  std::string description_;

  std::vector<Group> groups_;
  std::unordered_map<int, Font> fonts_;
  int font_being_defined_ = -1;
  int default_font_ = 0;
  int document_code_page_ = 1252;
  Decoder decoder_;
  std::string pending_;  // bytes still to decode, all of one code page
  int pending_code_page_ = 1252;
  std::string decoded_;
  char32_t high_surrogate_ = 0;
  int skip_ = 0;  // characters still to skip after a \uN
  bool star_ = false;

  std::string out_;  // finished text, then the open paragraph
  std::string row_;  // the table row being read, kept until its \row
  bool in_table_ = false;
  // The row's cell definitions, and where the top-level cell being read
  // starts in row_.
  std::size_t cell_count_ = 0;
  std::vector<bool> merged_cells_;
  bool merge_next_cell_ = false;
  std::size_t cell_index_ = 0;
  std::size_t cell_start_ = 0;
  bool in_frame_ = false;  // the paragraph is framed: not body text
  int cells_ = 0;
  // When the document ends: whether its open paragraph has anything in it
  // and whether a table ended it (then an empty paragraph follows it).
  bool need_par_ = true;
  bool need_sect_ = false;
  bool need_final_par_ = false;
  bool section_continuous_ = false;  // the last section has \sbknone

  std::string field_code_;  // the start of the field instruction being read
  std::string note_mark_;   // the custom mark of the note being read
  bool note_collecting_ = false;
  bool note_numbered_ = false;
  NoteNumbering footnotes_;
  NoteNumbering endnotes_{1, 'i', 0};
};

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
  return bytes.starts_with("{\\rtf");
}

ReadResult ReadRtf(std::string_view bytes, const ReadLimits& limits) {
  RtfReader reader(bytes, limits);
  return reader.Read();
}

}  // namespace quill::office::internal
