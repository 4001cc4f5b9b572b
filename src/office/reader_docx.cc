#include "office/reader_docx.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office/note_label.h"
#include "platform/utf8.h"

namespace quill::office::internal {
namespace {

constexpr char kNsSeparator = '\x01';

ReadResult Fail(ReadStatus status, std::string description) {
  return {status, "", std::move(description)};
}

std::string MiB(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// The vocabularies that matter here. Both the transitional and the strict
// WordprocessingML namespaces name the same elements.
enum class Ns { kOther, kW, kMc, kMath, kRel, kTypes, kXml, kR };

Ns NamespaceOf(std::string_view uri) {
  if (uri == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
      uri == "http://purl.oclc.org/ooxml/wordprocessingml/main") {
    return Ns::kW;
  }
  if (uri == "http://schemas.openxmlformats.org/markup-compatibility/2006") {
    return Ns::kMc;
  }
  if (uri == "http://schemas.openxmlformats.org/officeDocument/2006/math" ||
      uri == "http://purl.oclc.org/ooxml/officeDocument/math") {
    return Ns::kMath;
  }
  if (uri == "http://schemas.openxmlformats.org/package/2006/relationships") {
    return Ns::kRel;
  }
  if (uri == "http://schemas.openxmlformats.org/package/2006/content-types") {
    return Ns::kTypes;
  }
  if (uri == "http://www.w3.org/XML/1998/namespace") return Ns::kXml;
  if (uri ==
          "http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships" ||
      uri == "http://purl.oclc.org/ooxml/officeDocument/relationships") {
    return Ns::kR;
  }
  return Ns::kOther;
}

struct Name {
  Ns ns;
  std::string_view local;
};

Name SplitName(const XML_Char* name) {
  std::string_view full(name);
  auto sep = full.find(kNsSeparator);
  if (sep == std::string_view::npos) return {Ns::kOther, full};
  return {NamespaceOf(full.substr(0, sep)), full.substr(sep + 1)};
}

// An attribute by namespace and local name; unqualified attributes have
// Ns::kOther.
const XML_Char* Attribute(const XML_Char** attrs, Ns ns,
                          std::string_view local) {
  for (int i = 0; attrs[i]; i += 2) {
    Name name = SplitName(attrs[i]);
    if (name.ns == ns && name.local == local) return attrs[i + 1];
  }
  return nullptr;
}

bool IsOn(const XML_Char* value, bool absent) {
  if (!value) return absent;
  std::string_view v(value);
  return v == "1" || v == "true" || v == "on";
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// --- small package parts -------------------------------------------------

// Streams a small XML part (content types, relationships, settings) through
// expat, refusing entity declarations as the main part does.
class XmlScan {
 public:
  using StartFn = std::function<void(Name, const XML_Char**, int depth)>;
  using EndFn = std::function<void(Name, int depth)>;

  XmlScan(const ReadLimits& limits, StartFn start, EndFn end = nullptr)
      : limits_(limits),
        start_(std::move(start)),
        end_(std::move(end)),
        parser_(XML_ParserCreateNS(nullptr, kNsSeparator)) {
    if (!parser_) return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlScan::OnStart, &XmlScan::OnEnd);
    XML_SetEntityDeclHandler(parser_, &XmlScan::OnEntityDecl);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~XmlScan() {
    if (parser_) XML_ParserFree(parser_);
  }
  XmlScan(const XmlScan&) = delete;
  XmlScan& operator=(const XmlScan&) = delete;

  bool Feed(const char* data, std::size_t size, bool last) {
    if (!parser_ || failed_) return false;
    if (XML_Parse(parser_, data, static_cast<int>(size), last) !=
        XML_STATUS_OK) {
      failed_ = true;
    }
    return !failed_;
  }
  bool ok() const { return parser_ && !failed_; }

 private:
  static void XMLCALL OnStart(void* data, const XML_Char* name,
                              const XML_Char** attrs) {
    auto* self = static_cast<XmlScan*>(data);
    if (++self->depth_ > self->limits_.max_nesting) {
      self->failed_ = true;
      XML_StopParser(self->parser_, XML_FALSE);
      return;
    }
    self->start_(SplitName(name), attrs, self->depth_);
  }
  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* self = static_cast<XmlScan*>(data);
    if (self->end_) self->end_(SplitName(name), self->depth_);
    --self->depth_;
  }
  static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int,
                                   const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
    auto* self = static_cast<XmlScan*>(data);
    self->failed_ = true;
    XML_StopParser(self->parser_, XML_FALSE);
  }

  const ReadLimits limits_;
  StartFn start_;
  EndFn end_;
  XML_Parser parser_;
  int depth_ = 0;
  bool failed_ = false;
};

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Streams one member through `consume(data, size, last)`, which returns
// false to stop. What counts against the limit is what inflates, not the
// size the zip declares.
template <typename Consume>
ReadResult StreamPart(zip_t* zip, zip_int64_t index, const std::string& name,
                      std::uint64_t max_bytes, Consume consume) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(
      zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
  if (!file) {
    int code = zip_error_code_zip(zip_get_error(zip));
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) {
      return Fail(ReadStatus::kEncrypted,
                  "The document is password-protected.");
    }
    return Fail(ReadStatus::kCorrupt, "The document is damaged: its part " +
                                          name + " cannot be opened (" +
                                          zip_strerror(zip) + ").");
  }
  char buffer[64 * 1024];
  std::uint64_t total = 0;
  for (;;) {
    zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      return Fail(ReadStatus::kCorrupt, "The document is damaged: its part " +
                                            name + " cannot be read (" +
                                            zip_file_strerror(file.get()) +
                                            ").");
    }
    total += static_cast<std::uint64_t>(got);
    if (total > max_bytes) {
      return Fail(ReadStatus::kTooLarge,
                  "The document's part " + name +
                      " unpacks to more than the reader's limit of " +
                      MiB(max_bytes) + ".");
    }
    bool last = got == 0;
    if (!consume(buffer, static_cast<std::size_t>(got), last) || last) break;
  }
  return {};
}

zip_int64_t Locate(zip_t* zip, const std::string& name) {
  return zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
}

// Parses a small part with `scan`; a part that is missing gives kNotFound,
// one that is not well-formed kCorrupt.
ReadResult ScanPart(zip_t* zip, const std::string& name,
                    const ReadLimits& limits, XmlScan& scan) {
  zip_int64_t index = Locate(zip, name);
  if (index < 0) {
    return Fail(ReadStatus::kNotFound,
                "The document is damaged: it has no part " + name + ".");
  }
  ReadResult read =
      StreamPart(zip, index, name, limits.max_part_bytes,
                 [&](const char* data, std::size_t size, bool last) {
                   return scan.Feed(data, size, last);
                 });
  if (!read) return read;
  if (!scan.ok()) {
    return Fail(ReadStatus::kCorrupt, "The document is damaged: its part " +
                                          name + " is not well-formed XML.");
  }
  return {};
}

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

std::vector<Relationship> ReadRelationships(zip_t* zip, const std::string& name,
                                            const ReadLimits& limits,
                                            ReadResult* result) {
  std::vector<Relationship> rels;
  XmlScan scan(limits, [&](Name n, const XML_Char** attrs, int) {
    if (n.ns != Ns::kRel || n.local != "Relationship") return;
    // A package has a handful of relationships; thousands mean mischief.
    if (rels.size() >= 100000) return;
    Relationship rel;
    if (auto* id = Attribute(attrs, Ns::kOther, "Id")) rel.id = id;
    if (auto* type = Attribute(attrs, Ns::kOther, "Type")) rel.type = type;
    if (auto* target = Attribute(attrs, Ns::kOther, "Target")) {
      rel.target = target;
    }
    auto* mode = Attribute(attrs, Ns::kOther, "TargetMode");
    rel.external = mode && std::string_view(mode) == "External";
    rels.push_back(std::move(rel));
  });
  *result = ScanPart(zip, name, limits, scan);
  return rels;
}

// A relationship target resolved against the folder of its source part,
// as a zip member name (no leading slash, "." and ".." applied, %XX
// decoded).
std::string ResolveTarget(std::string_view base_folder,
                          std::string_view target) {
  std::string decoded;
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%' && i + 2 < target.size() &&
        std::isxdigit(static_cast<unsigned char>(target[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(target[i + 2]))) {
      decoded.push_back(static_cast<char>(
          std::stoi(std::string(target.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(c == '\\' ? '/' : c);
    }
  }
  std::string joined = !decoded.empty() && decoded[0] == '/'
                           ? decoded
                           : std::string(base_folder) + decoded;
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= joined.size()) {
    std::size_t slash = joined.find('/', pos);
    if (slash == std::string::npos) slash = joined.size();
    std::string part = joined.substr(pos, slash - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    pos = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out.push_back('/');
    out += part;
  }
  return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The word-processing main part types: document, template, and both with
// macros.
bool IsWordMainType(std::string_view type) {
  return type ==
             "application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document."
             "main+xml" ||
         type ==
             "application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.template."
             "main+xml" ||
         type == "application/vnd.ms-word.document.macroEnabled.main+xml" ||
         type ==
             "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
}

std::string ContentTypeOf(zip_t* zip, const std::string& part,
                          const ReadLimits& limits, ReadResult* result) {
  std::string by_override;
  std::string by_default;
  std::string_view extension;
  auto dot = part.rfind('.');
  if (dot != std::string::npos && part.find('/', dot) == std::string::npos) {
    extension = std::string_view(part).substr(dot + 1);
  }
  XmlScan scan(limits, [&](Name n, const XML_Char** attrs, int) {
    if (n.ns != Ns::kTypes) return;
    auto* type = Attribute(attrs, Ns::kOther, "ContentType");
    if (!type) return;
    if (n.local == "Override") {
      auto* name = Attribute(attrs, Ns::kOther, "PartName");
      if (name && ResolveTarget("", name) == part) by_override = type;
    } else if (n.local == "Default") {
      auto* ext = Attribute(attrs, Ns::kOther, "Extension");
      if (ext && EqualsNoCase(ext, extension)) by_default = type;
    }
  });
  *result = ScanPart(zip, "[Content_Types].xml", limits, scan);
  return by_override.empty() ? by_default : by_override;
}

std::string FolderOf(const std::string& part) {
  auto slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// The relationships part of `part`: word/document.xml has
// word/_rels/document.xml.rels.
std::string RelsOf(const std::string& part) {
  auto slash = part.rfind('/');
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return FolderOf(part) + "_rels/" + file + ".rels";
}

}  // namespace

std::string NoteLabel(const NoteNumbering& numbering, int index) {
  long long n = static_cast<long long>(numbering.start) + index;
  std::string_view format = numbering.format;
  if (n < 1 && format != "decimal") n = 1;
  // Marks that repeat grow with the number: a silly start number gets
  // digits instead of megabytes.
  if (n > 10000) format = "decimal";
  if (format == "lowerRoman" || format == "upperRoman") {
    if (n < 4000) return RomanNumeral(n, format == "upperRoman");
  } else if (format == "lowerLetter" || format == "upperLetter") {
    return RepeatedLetter(n, format == "upperLetter");
  } else if (format == "chicago") {
    return RepeatedMark(n);
  }
  return std::to_string(n);
}

// --- the main part -----------------------------------------------------------

namespace {

// What one open field needs: whether its result has begun, its
// instructions (the start of them), and whether the suite drops its result.
struct OpenField {
  bool in_result = false;
  bool hide_result = false;
  std::string instructions;
};

// The first word of field instructions, upper-cased.
std::string FieldKeyword(std::string_view code) {
  auto start = code.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return "";
  auto end = code.find_first_of(" \t\r\n\\", start);
  std::string word(code.substr(start, end == std::string_view::npos
                                          ? std::string_view::npos
                                          : end - start));
  for (char& c : word) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// The words after the keyword: `skip` of them, then the rest as written,
// less one separating space.
std::string_view FieldRest(std::string_view code, int skip) {
  auto pos = code.find_first_not_of(" \t\r\n");
  for (int word = 0; word <= skip && pos != std::string_view::npos; ++word) {
    pos = code.find_first_of(" \t\r\n", pos);
    if (pos == std::string_view::npos) return {};
    if (word < skip) pos = code.find_first_not_of(" \t\r\n", pos);
  }
  if (pos == std::string_view::npos) return {};
  return code.substr(pos + 1);
}

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

struct DocxTextCollector::State {
  State(const ReadLimits& read_limits, NoteNumbering foot, NoteNumbering end)
      : limits(read_limits),
        footnote_numbering(std::move(foot)),
        endnote_numbering(std::move(end)) {
    parser = XML_ParserCreateNS(nullptr, kNsSeparator);
    if (!parser) return;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &State::OnStart, &State::OnEnd);
    XML_SetCharacterDataHandler(parser, &State::OnChars);
    // A document has no business declaring entities: refusing them keeps
    // outside files unread and entity expansion bombs harmless.
    XML_SetEntityDeclHandler(parser, &State::OnEntityDecl);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~State() {
    if (parser) XML_ParserFree(parser);
  }

  void Stop(ReadStatus why, std::string what) {
    if (status == ReadStatus::kOk) {
      status = why;
      description = std::move(what);
    }
    XML_StopParser(parser, XML_FALSE);
  }

  void CheckTextSize(std::size_t size) {
    if (size > limits.max_text_bytes) {
      Stop(ReadStatus::kTooLarge,
           "The document's text is larger than the reader's limit of " +
               MiB(limits.max_text_bytes) + ".");
    }
  }

  // Text counts unless it is part of a field's instructions (or of a result
  // the suite drops) or of a paragraph the suite makes a frame.
  bool Visible() const { return hidden_fields == 0 && !paragraph_excluded; }

  // Opens the paragraph in the output: CR LF before every paragraph but the
  // first. Paragraphs are written lazily, so that one the suite drops
  // (a frame, an empty section-break paragraph) leaves no trace.
  void StartOutputParagraph() {
    if (paragraph_started) return;
    pending_empty = false;
    if (has_paragraph) text.append("\r\n");
    has_paragraph = true;
    paragraph_started = true;
  }

  void Emit(std::string_view s) {
    if (!Visible()) return;
    StartOutputParagraph();
    if (split_pending) {
      // A page or column break inside a paragraph starts a new one.
      text.append("\r\n");
      split_pending = false;
    }
    text.append(s);
    CheckTextSize(text.size());
  }

  // A paragraph of its own with nothing in it (an empty cell the suite adds).
  void EmitEmptyParagraph() {
    pending_empty = false;
    if (has_paragraph) text.append("\r\n");
    has_paragraph = true;
    CheckTextSize(text.size());
  }

  void StartParagraph() {
    paragraph_depth = depth;
    paragraph_started = false;
    paragraph_excluded = false;
    paragraph_has_section = false;
    paragraph_drop_cap = false;
    paragraph_touched = false;
    split_pending = false;
    // An empty paragraph that only ends a section is dropped unless it is
    // the last of the body.
    pending_empty = false;
    if (glue_next) {
      // The paragraph after a drop cap continues it.
      paragraph_started = true;
      glue_next = false;
    }
  }

  void EndParagraph() {
    if (!paragraph_excluded) {
      if (block_control_mark) {
        // The suite ends the first paragraph of a block content control
        // with a CR of its own.
        Emit("\r");
        block_control_mark = false;
      }
      if (!paragraph_started) {
        if (paragraph_has_section) {
          pending_empty = true;
        } else {
          StartOutputParagraph();
        }
      } else if (paragraph_drop_cap) {
        glue_next = true;
      }
    }
    paragraph_depth = 0;
    paragraph_started = false;
    paragraph_excluded = false;
    split_pending = false;
  }

  void EndBody() {
    if (pending_empty) {
      // A body that is nothing but one section-break paragraph keeps two.
      if (!has_paragraph) text.append("\r\n");
      EmitEmptyParagraph();
    }
  }

  void Anchor(bool endnote) {
    if (!Visible()) return;
    // A note anchor after a page break stays before it.
    StartOutputParagraph();
    anchors.push_back(
        {text.size(), endnote, endnote ? endnotes++ : footnotes++});
  }

  // Text of a w:t or w:delText, whole. Without xml:space="preserve" the
  // suite trims white space at both ends; inside, a line feed is a space,
  // and so is a tab unless space is preserved.
  void EmitRunText() {
    std::string_view s = run_text;
    if (!preserve_space) {
      while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
      while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    }
    if (s.empty()) return;
    if (custom_mark) custom_mark = false;  // the text is the note's mark
    std::string out(s);
    for (char& c : out) {
      if (c == '\n' || c == '\r' || (c == '\t' && !preserve_space)) c = ' ';
    }
    Emit(out);
  }

  void FieldChar(std::string_view type) {
    if (type == "begin") {
      if (fields.size() >= static_cast<std::size_t>(limits.max_nesting)) {
        Stop(ReadStatus::kTooLarge,
             "The document nests fields deeper than the reader's limit of " +
                 std::to_string(limits.max_nesting) + " levels.");
        return;
      }
      fields.emplace_back();
      ++hidden_fields;
    } else if (type == "separate") {
      if (fields.empty() || fields.back().in_result) return;
      fields.back().in_result = true;
      EndInstructions();
    } else if (type == "end") {
      if (fields.empty()) return;
      OpenField& field = fields.back();
      if (!field.in_result) {
        EndInstructions();
      }
      if (field.hide_result) --hidden_fields;
      fields.pop_back();
    }
  }

  // The instructions of the innermost field are complete: show what the
  // suite shows instead of (or before) the result.
  void EndInstructions() {
    OpenField& field = fields.back();
    --hidden_fields;
    std::string keyword = FieldKeyword(field.instructions);
    std::string shown;
    if (keyword == "MACROBUTTON") {
      // The display text, in place of the result.
      shown = FieldRest(field.instructions, 1);
      field.hide_result = true;
    } else if (keyword == "SET" || keyword == "ASK" || keyword == "MERGEREC") {
      field.hide_result = true;
    } else if (keyword == "SYMBOL") {
      // The character, then the result as stored.
      std::string_view code = FieldRest(field.instructions, 0);
      auto start = code.find_first_not_of(" \t");
      if (start != std::string_view::npos) {
        std::string number(
            code.substr(start, code.find_first_of(" \t\\", start) - start));
        bool hex = number.starts_with("0x") || number.starts_with("0X");
        unsigned long c = std::strtoul(number.c_str() + (hex ? 2 : 0), nullptr,
                                       hex ? 16 : 10);
        if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
          AppendUtf8(shown, static_cast<char32_t>(c));
        }
      }
    }
    if (!shown.empty()) Emit(shown);
    if (field.hide_result) ++hidden_fields;
    field.instructions.clear();
    field.instructions.shrink_to_fit();
  }

  void Skip() { skip_depth = depth; }

  // The first block of the body: a table or something else.
  void NoteBlock(bool table) {
    if (saw_block) return;
    saw_block = true;
    first_is_table = table;
  }

  static void XMLCALL OnStart(void* data, const XML_Char* raw,
                              const XML_Char** attrs) {
    auto* self = static_cast<State*>(data);
    self->Start(raw, attrs);
  }

  void Start(const XML_Char* raw, const XML_Char** attrs) {
    ++depth;
    if (depth > limits.max_nesting) {
      Stop(ReadStatus::kTooLarge,
           "The document nests XML deeper than the reader's limit of " +
               std::to_string(limits.max_nesting) + " levels.");
      return;
    }
    if (skip_depth) return;
    Name name = SplitName(raw);
    if (depth == 1) {
      saw_document = name.ns == Ns::kW && name.local == "document";
      if (!saw_document) {
        Stop(ReadStatus::kNotADocument,
             "The document's main part is not a WordprocessingML document.");
      }
      return;
    }
    if (name.ns == Ns::kMc) {
      StartAlternate(name.local, attrs);
      return;
    }
    // Equations become objects in the suite: no body text.
    if (name.ns == Ns::kMath &&
        (name.local == "oMath" || name.local == "oMathPara")) {
      Skip();
      return;
    }
    if (name.ns != Ns::kW) return;
    std::string_view local = name.local;
    if (local == "p") {
      NoteBlock(false);
      StartParagraph();
    } else if (local == "r") {
      run_depth = depth;
    } else if (local == "t" || local == "delText") {
      if (!run_depth) return;
      text_depth = depth;
      run_text.clear();
      auto* space = Attribute(attrs, Ns::kXml, "space");
      preserve_space = space && std::string_view(space) == "preserve";
    } else if (local == "instrText") {
      if (run_depth && !fields.empty() && !fields.back().in_result) {
        instr_depth = depth;
      }
    } else if (local == "tab" || local == "ptab") {
      if (run_depth) Emit("\t");
    } else if (local == "br") {
      if (!run_depth) return;
      auto* type = Attribute(attrs, Ns::kW, "type");
      std::string_view kind = type ? type : "textWrapping";
      auto* clear = Attribute(attrs, Ns::kW, "clear");
      if (kind == "page" || kind == "column") {
        // Only between content outside tables; a break that ends the
        // paragraph goes to the next one.
        if ((paragraph_started || paragraph_touched) && Visible() &&
            table_depths.empty()) {
          split_pending = true;
        }
      } else if (clear && std::string_view(clear) != "none") {
        split_pending = false;
        // A clearing break is no plain line break to the suite: its text
        // has a paragraph end there.
        Emit("\r\n");
      } else {
        // A line break after a page break takes its place.
        split_pending = false;
        Emit("\n");
      }
    } else if (local == "cr") {
      if (!run_depth) return;
      split_pending = false;
      Emit("\n");
    } else if (local == "noBreakHyphen") {
      if (run_depth) Emit("\u2011");
    } else if (local == "softHyphen") {
      if (run_depth) Emit("\u00AD");
    } else if (local == "sym") {
      if (!run_depth) return;
      auto* code = Attribute(attrs, Ns::kW, "char");
      if (!code) return;
      unsigned long c = std::strtoul(code, nullptr, 16);
      if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
      custom_mark = false;
      std::string s;
      AppendUtf8(s, static_cast<char32_t>(c));
      Emit(s);
    } else if (local == "footnoteReference" || local == "endnoteReference") {
      if (!run_depth) return;
      ResolveCustomMark();
      bool endnote = local == "endnoteReference";
      if (IsOn(Attribute(attrs, Ns::kW, "customMarkFollows"), false)) {
        // The mark is the text that follows in the same run; without one
        // the note is numbered after all.
        custom_mark = true;
        custom_mark_endnote = endnote;
        custom_mark_offset = text.size();
        custom_mark_visible = Visible();
      } else {
        Anchor(endnote);
      }
    } else if (local == "fldChar") {
      if (auto* type = Attribute(attrs, Ns::kW, "fldCharType")) {
        FieldChar(type);
      }
      Skip();
    } else if (local == "pPr") {
      if (paragraph_depth && depth == paragraph_depth + 1) ppr_depth = depth;
    } else if (local == "sectPr") {
      section_depth = depth;
      if (ppr_depth) paragraph_has_section = true;
    } else if (local == "footnotePr" || local == "endnotePr") {
      if (section_depth) {
        note_pr_depth = depth;
        note_pr =
            local == "footnotePr" ? &footnote_numbering : &endnote_numbering;
      }
    } else if (local == "numFmt" || local == "numStart") {
      if (note_pr && depth == note_pr_depth + 1) {
        if (auto* val = Attribute(attrs, Ns::kW, "val")) {
          if (local == "numFmt") {
            note_pr->format = val;
          } else {
            note_pr->start = std::atoi(val);
          }
        }
      }
    } else if (local == "framePr") {
      // A framed paragraph becomes a text frame in the suite, out of the
      // body text; a drop cap joins the paragraph after it.
      if (!ppr_depth) return;
      auto* drop = Attribute(attrs, Ns::kW, "dropCap");
      if (!drop || std::string_view(drop) == "none") {
        // Inside a table the suite keeps it a paragraph of the cell.
        paragraph_excluded = table_depths.empty();
      } else {
        paragraph_drop_cap = true;
      }
    } else if (local == "tbl") {
      NoteBlock(true);
      table_depths.push_back(depth);
    } else if (local == "tr") {
      rows.push_back({depth, 0});
    } else if (local == "trPr") {
      if (!rows.empty() && rows.back().depth == depth - 1) trpr_depth = depth;
    } else if (local == "gridBefore" || local == "gridAfter") {
      if (!trpr_depth || depth != trpr_depth + 1) return;
      auto* val = Attribute(attrs, Ns::kW, "val");
      // The suite adds an empty cell per grid column left out.
      int count = val ? std::clamp(std::atoi(val), 0, 1000) : 0;
      if (local == "gridBefore") {
        for (int i = 0; i < count; ++i) EmitEmptyParagraph();
      } else {
        rows.back().cells_after = count;
      }
    } else if (local == "sdt") {
      StartControl();
    } else if (local == "sdtPr") {
      sdt_pr_depth = depth;
    } else if (sdt_pr_depth && depth == sdt_pr_depth + 1) {
      // Controls the suite imports as fields or indexes get no mark.
      if (local == "docPartObj" || local == "docPartList" ||
          local == "dropDownList" || local == "comboBox" ||
          local == "citation" || local == "date") {
        if (control_sets_mark) block_control_mark = false;
      }
      Skip();
    } else if (local == "altChunk") {
      // An embedded document: the suite imports a Word one in its place.
      NoteBlock(false);
      if (auto* id = Attribute(attrs, Ns::kR, "id");
          id && chunk_reader && Visible()) {
        if (std::optional<ChunkText> chunk = chunk_reader(id)) {
          if (chunk->has_paragraph) {
            EmitEmptyParagraph();
            text.append(chunk->text);
            if (chunk->starts_with_table) text.append("\r\n");
            CheckTextSize(text.size());
          }
        }
      }
      Skip();
    } else if (local == "bookmarkStart") {
      if (paragraph_depth) paragraph_touched = true;
    } else if (local == "drawing" || local == "pict" || local == "object" ||
               local == "txbxContent" || local == "delInstrText" ||
               local == "rt" || local == "sdtEndPr" || local == "rPr" ||
               local == "pPrChange" || local == "rPrChange" ||
               local == "sectPrChange" || local == "tblPr" ||
               local == "tblGrid" || local == "tcPr" || local == "fldData") {
      // Shapes, text boxes, ruby text and properties: none of it is body
      // text. A shape after a page break is anchored after it, though.
      if (split_pending &&
          (local == "drawing" || local == "pict" || local == "object")) {
        Emit("");
      }
      Skip();
    }
  }

  // A content control around paragraphs, or around a cell, marks the first
  // paragraph that ends inside it; one inside a paragraph cancels that.
  void StartControl() {
    bool row_level = !table_depths.empty() && table_depths.back() == depth - 1;
    control_sets_mark = false;
    if (paragraph_depth) {
      block_control_mark = false;
    } else if (!row_level) {
      control_sets_mark = !block_control_mark;
      block_control_mark = true;
    }
  }

  // mc:AlternateContent: the first mc:Choice whose requirement the suite
  // meets, otherwise mc:Fallback; the others are skipped.
  void StartAlternate(std::string_view local, const XML_Char** attrs) {
    if (local == "AlternateContent") {
      alternates.push_back({depth, false});
      return;
    }
    if (alternates.empty() || alternates.back().depth != depth - 1) return;
    Alternate& alt = alternates.back();
    if (local == "Choice") {
      if (alt.taken || !Supported(Attribute(attrs, Ns::kOther, "Requires"))) {
        Skip();
      } else {
        alt.taken = true;
      }
    } else if (local == "Fallback") {
      if (alt.taken) {
        Skip();
      } else {
        alt.taken = true;
      }
    } else {
      Skip();
    }
  }

  // The suite takes a choice that requires exactly one of these (a list of
  // several, even of these, is not met).
  static bool Supported(const XML_Char* required) {
    if (!required) return false;
    std::string_view prefix(required);
    return prefix == "wps" || prefix == "wpg" || prefix == "w14";
  }

  static void XMLCALL OnEnd(void* data, const XML_Char* raw) {
    auto* self = static_cast<State*>(data);
    self->End(raw);
  }

  void End(const XML_Char* raw) {
    if (skip_depth) {
      if (depth == skip_depth) skip_depth = 0;
      --depth;
      return;
    }
    Name name = SplitName(raw);
    if (name.ns == Ns::kMc) {
      if (!alternates.empty() && alternates.back().depth == depth) {
        alternates.pop_back();
      }
    } else if (name.ns == Ns::kW) {
      std::string_view local = name.local;
      if (depth == paragraph_depth && local == "p") {
        EndParagraph();
      } else if (depth == run_depth) {
        run_depth = 0;
        EndRun();
      } else if (depth == text_depth) {
        text_depth = 0;
        EmitRunText();
        run_text.clear();
      } else if (depth == instr_depth) {
        instr_depth = 0;
      } else if (depth == ppr_depth) {
        ppr_depth = 0;
      } else if (depth == note_pr_depth) {
        note_pr_depth = 0;
        note_pr = nullptr;
      } else if (depth == section_depth) {
        section_depth = 0;
      } else if (depth == trpr_depth) {
        trpr_depth = 0;
      } else if (depth == sdt_pr_depth) {
        sdt_pr_depth = 0;
      } else if (!rows.empty() && depth == rows.back().depth) {
        for (int i = 0; i < rows.back().cells_after; ++i) EmitEmptyParagraph();
        rows.pop_back();
      } else if (!table_depths.empty() && depth == table_depths.back()) {
        table_depths.pop_back();
      } else if (depth == 2 && local == "body") {
        EndBody();
      }
    }
    --depth;
  }

  void EndRun() { ResolveCustomMark(); }

  // No text followed a custom-mark reference in its run: a numbered note.
  void ResolveCustomMark() {
    if (!custom_mark) return;
    custom_mark = false;
    if (!custom_mark_visible) return;
    anchors.push_back({custom_mark_offset, custom_mark_endnote,
                       custom_mark_endnote ? endnotes++ : footnotes++});
  }

  static void XMLCALL OnChars(void* data, const XML_Char* s, int len) {
    auto* self = static_cast<State*>(data);
    if (self->skip_depth) return;
    std::string* into = nullptr;
    if (self->text_depth && self->depth == self->text_depth) {
      into = &self->run_text;
    } else if (self->instr_depth && self->depth == self->instr_depth &&
               !self->fields.empty()) {
      // Only the start of the instructions matters, and only so much.
      if (self->fields.back().instructions.size() > 4096) return;
      into = &self->fields.back().instructions;
    } else {
      return;
    }
    into->append(s, static_cast<std::size_t>(len));
    self->CheckTextSize(into->size());
  }

  static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int,
                                   const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
    static_cast<State*>(data)->Stop(
        ReadStatus::kCorrupt,
        "The document declares XML entities, which the reader refuses.");
  }

  // Numbers the note anchors now that the numbering is known (the body's
  // last section properties come after all its text).
  std::string Finish() {
    if (anchors.empty()) return std::move(text);
    // They come in text order; should one not, no text is copied twice.
    std::stable_sort(anchors.begin(), anchors.end(),
                     [](const NoteAnchor& a, const NoteAnchor& b) {
                       return a.offset < b.offset;
                     });
    std::string out;
    out.reserve(text.size() + anchors.size() * 2);
    std::size_t from = 0;
    for (const auto& anchor : anchors) {
      out.append(text, from, anchor.offset - from);
      out += NoteLabel(anchor.endnote ? endnote_numbering : footnote_numbering,
                       anchor.ordinal);
      from = anchor.offset;
    }
    out.append(text, from, std::string::npos);
    return out;
  }

  struct Alternate {
    int depth;
    bool taken;
  };
  struct NoteAnchor {
    std::size_t offset;
    bool endnote;
    int ordinal;
  };
  struct Row {
    int depth;
    int cells_after;
  };

  const ReadLimits limits;  // a copy: a temporary passed in cannot dangle
  XML_Parser parser = nullptr;
  ReadStatus status = ReadStatus::kOk;
  std::string description;
  bool saw_document = false;

  std::string text;
  int depth = 0;
  int skip_depth = 0;
  int run_depth = 0;
  int text_depth = 0;
  int instr_depth = 0;
  int ppr_depth = 0;
  int section_depth = 0;
  int note_pr_depth = 0;
  int trpr_depth = 0;
  int sdt_pr_depth = 0;
  NoteNumbering* note_pr = nullptr;
  std::string run_text;
  bool preserve_space = false;

  int paragraph_depth = 0;
  bool has_paragraph = false;
  bool paragraph_started = false;
  bool paragraph_excluded = false;
  bool paragraph_has_section = false;
  bool paragraph_drop_cap = false;
  bool glue_next = false;
  bool pending_empty = false;
  bool split_pending = false;
  bool paragraph_touched = false;  // a bookmark came before any text
  bool block_control_mark = false;
  bool control_sets_mark = false;

  std::vector<OpenField> fields;
  int hidden_fields = 0;  // open fields in their instructions or hiding
  std::vector<Alternate> alternates;
  std::vector<int> table_depths;
  std::vector<Row> rows;

  NoteNumbering footnote_numbering;
  NoteNumbering endnote_numbering;
  int footnotes = 0;
  int endnotes = 0;
  std::vector<NoteAnchor> anchors;
  bool saw_block = false;
  bool first_is_table = false;
  ChunkReader chunk_reader;

  bool custom_mark = false;
  bool custom_mark_endnote = false;
  bool custom_mark_visible = false;
  std::size_t custom_mark_offset = 0;
};

DocxTextCollector::DocxTextCollector(const ReadLimits& limits,
                                     NoteNumbering footnotes,
                                     NoteNumbering endnotes)
    : state_(std::make_unique<State>(limits, std::move(footnotes),
                                     std::move(endnotes))) {}

DocxTextCollector::~DocxTextCollector() = default;

bool DocxTextCollector::Feed(const char* data, std::size_t size, bool last) {
  State& s = *state_;
  if (!s.parser) {
    s.status = ReadStatus::kTooLarge;
    s.description = "Out of memory while reading the document.";
    return false;
  }
  if (s.status != ReadStatus::kOk) return false;
  // expat takes an int length: hand over large buffers in pieces.
  constexpr std::size_t kPiece = 1 << 30;
  do {
    std::size_t piece = std::min(size, kPiece);
    bool final_piece = last && piece == size;
    if (XML_Parse(s.parser, data, static_cast<int>(piece), final_piece) !=
        XML_STATUS_OK) {
      if (s.status == ReadStatus::kOk) {
        s.status = ReadStatus::kCorrupt;
        s.description =
            "The document is damaged: its text is not well-formed XML (" +
            std::string(XML_ErrorString(XML_GetErrorCode(s.parser))) +
            " at line " + std::to_string(XML_GetCurrentLineNumber(s.parser)) +
            ").";
      }
      return false;
    }
    data += piece;
    size -= piece;
  } while (size > 0);
  return s.status == ReadStatus::kOk;
}

ReadStatus DocxTextCollector::status() const { return state_->status; }

const std::string& DocxTextCollector::description() const {
  return state_->description;
}

bool DocxTextCollector::saw_document() const { return state_->saw_document; }

void DocxTextCollector::set_chunk_reader(ChunkReader reader) {
  state_->chunk_reader = std::move(reader);
}

bool DocxTextCollector::has_paragraph() const { return state_->has_paragraph; }

bool DocxTextCollector::starts_with_table() const {
  return state_->first_is_table;
}

std::string DocxTextCollector::TakeText() { return state_->Finish(); }

bool IsOpcPackage(zip_t* zip) {
  return Locate(zip, "[Content_Types].xml") >= 0;
}

namespace {

// Embedded documents (w:altChunk) may embed documents in turn; the suite
// reads them, we read this deep and this many per document.
constexpr int kMaxChunkDepth = 3;
constexpr int kMaxChunkReads = 64;

struct PackageText {
  ReadResult result;
  bool has_paragraph = false;
  bool starts_with_table = false;
};

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};

PackageText ReadWord(zip_t* zip, const ReadLimits& limits, int chunk_depth,
                     int* chunk_budget);

// The text of the Word document stored in part `name` of `zip`, if it is
// one.
std::optional<ChunkText> ReadChunk(zip_t* zip, const std::string& name,
                                   const ReadLimits& limits, int chunk_depth,
                                   int* chunk_budget) {
  zip_int64_t index = Locate(zip, name);
  if (index < 0 || *chunk_budget <= 0) return std::nullopt;
  --*chunk_budget;
  std::string bytes;
  ReadResult read = StreamPart(zip, index, name, limits.max_part_bytes,
                               [&](const char* data, std::size_t size, bool) {
                                 bytes.append(data, size);
                                 return true;
                               });
  if (!read || !bytes.starts_with("PK\x03\x04")) return std::nullopt;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* opened =
      source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (source && !opened) zip_source_free(source);
  zip_error_fini(&error);
  if (!opened) return std::nullopt;
  std::unique_ptr<zip_t, ZipCloser> inner(opened);
  if (!IsOpcPackage(inner.get())) return std::nullopt;
  PackageText text =
      ReadWord(inner.get(), limits, chunk_depth + 1, chunk_budget);
  if (!text.result) return std::nullopt;
  return ChunkText{std::move(text.result.text), text.has_paragraph,
                   text.starts_with_table};
}

PackageText ReadWord(zip_t* zip, const ReadLimits& limits, int chunk_depth,
                     int* chunk_budget) {
  PackageText out;
  out.result = [&]() -> ReadResult {
    ReadResult read;
    std::vector<Relationship> rels =
        ReadRelationships(zip, "_rels/.rels", limits, &read);
    if (!read) {
      if (read.status == ReadStatus::kNotFound) {
        read.status = ReadStatus::kCorrupt;
      }
      return read;
    }
    std::string main;
    for (const auto& rel : rels) {
      if (!rel.external && EndsWith(rel.type, "/officeDocument")) {
        main = ResolveTarget("", rel.target);
        break;
      }
    }
    if (main.empty()) {
      return Fail(ReadStatus::kCorrupt,
                  "The document is damaged: its package names no main part.");
    }
    std::string type = ContentTypeOf(zip, main, limits, &read);
    if (!read) {
      if (read.status == ReadStatus::kNotFound) {
        read.status = ReadStatus::kCorrupt;
      }
      return read;
    }
    if (!IsWordMainType(type)) {
      return Fail(ReadStatus::kUnsupported,
                  "This is not a text document (" +
                      (type.empty() ? std::string("no content type") : type) +
                      "); it needs LibreOffice.");
    }
    zip_int64_t index = Locate(zip, main);
    if (index < 0) {
      return Fail(ReadStatus::kCorrupt,
                  "The document is damaged: it has no part " + main + ".");
    }

    // The suite numbers notes by the body's section properties only (not by
    // the settings part): decimal footnotes and lower-case roman endnotes
    // unless they say otherwise.
    NoteNumbering footnotes;
    NoteNumbering endnotes;
    endnotes.format = "lowerRoman";
    DocxTextCollector collector(limits, footnotes, endnotes);
    // Embedded documents, found through the main part's relationships the
    // first time one is asked for, each read once.
    std::optional<std::vector<Relationship>> main_rels;
    std::map<std::string, std::optional<ChunkText>> chunks;
    if (chunk_depth < kMaxChunkDepth) {
      collector.set_chunk_reader([&](const std::string& id)
                                     -> std::optional<ChunkText> {
        if (!main_rels) {
          ReadResult ignored;
          main_rels = ReadRelationships(zip, RelsOf(main), limits, &ignored);
        }
        for (const auto& rel : *main_rels) {
          if (rel.id != id || rel.external || !EndsWith(rel.type, "/aFChunk")) {
            continue;
          }
          std::string part = ResolveTarget(FolderOf(main), rel.target);
          auto cached = chunks.find(part);
          if (cached == chunks.end()) {
            cached = chunks
                         .emplace(part, ReadChunk(zip, part, limits,
                                                  chunk_depth, chunk_budget))
                         .first;
          }
          return cached->second;
        }
        return std::nullopt;
      });
    }
    read = StreamPart(zip, index, main, limits.max_part_bytes,
                      [&](const char* data, std::size_t size, bool last) {
                        return collector.Feed(data, size, last);
                      });
    if (!read) return read;
    if (collector.status() != ReadStatus::kOk) {
      return Fail(collector.status(), collector.description());
    }
    std::string text = collector.TakeText();
    if (text.size() > limits.max_text_bytes) {
      return Fail(ReadStatus::kTooLarge,
                  "The document's text is larger than the reader's limit of " +
                      MiB(limits.max_text_bytes) + ".");
    }
    out.has_paragraph = collector.has_paragraph();
    out.starts_with_table = collector.starts_with_table();
    return {ReadStatus::kOk, std::move(text), ""};
  }();
  return out;
}

}  // namespace

ReadResult ReadWordPackage(zip_t* zip, const ReadLimits& limits) {
  int chunk_budget = kMaxChunkReads;
  return ReadWord(zip, limits, 0, &chunk_budget).result;
}

}  // namespace quill::office::internal
