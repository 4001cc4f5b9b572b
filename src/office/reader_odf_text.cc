#include "office/reader_odf_text.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "office/note_label.h"

namespace quill::office::internal {
namespace {

// The namespaces that decide what is body text. OpenOffice.org 1.x documents
// use their own URIs for the same vocabulary, so both map to one family.
enum class Ns { kOther, kOffice, kText, kTable, kDraw, kXml };

Ns NamespaceOf(std::string_view uri) {
  static constexpr std::string_view kOasis =
      "urn:oasis:names:tc:opendocument:xmlns:";
  static constexpr std::string_view kOoo = "http://openoffice.org/2000/";
  std::string_view rest;
  if (uri.starts_with(kOasis)) {
    rest = uri.substr(kOasis.size());
    auto colon = rest.find(':');
    if (colon != std::string_view::npos) rest = rest.substr(0, colon);
  } else if (uri.starts_with(kOoo)) {
    rest = uri.substr(kOoo.size());
  } else if (uri == "http://www.w3.org/XML/1998/namespace") {
    return Ns::kXml;
  } else {
    return Ns::kOther;
  }
  if (rest == "office") return Ns::kOffice;
  if (rest == "text") return Ns::kText;
  if (rest == "table") return Ns::kTable;
  // Shapes and 3D objects never carry body text.
  if (rest == "drawing" || rest == "dr3d") return Ns::kDraw;
  return Ns::kOther;
}

// Names come from expat as written, "prefix:local"; the prefixes are bound
// here rather than by expat's namespace processing, which would cost a
// hashed lookup for every name and attribute of the document.
struct Name {
  Ns ns;
  std::string_view local;
};

// The prefixes in scope, innermost last. Only elements that declare one
// change the list, and documents declare theirs on the root.
struct Binding {
  std::string prefix;  // empty for the default namespace
  Ns ns;
};

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a table needs to remember while its rows stream past: which columns
// a cell above still covers, so that covered cells come out as the suite
// builds them.
struct TableState {
  std::vector<int> rows_left;    // rows still covered, per column
  std::vector<bool> span_start;  // the column starts a cell's span
  std::size_t column = 0;
  std::uint64_t columns = 0;  // declared by table:table-column
  int rows = 0;
  bool sub_table = false;  // OpenOffice.org 1.x table:sub-table
};

// A cell that repeats: where its text began, and how often to copy it.
struct Repeat {
  int depth;
  std::size_t start;
  std::uint64_t count;
  const std::string* out;
};

enum class EndAction : std::uint8_t {
  kNone,
  kCell,
  kRow,
  kTable,
  kCitation,
  kBody
};

// Empty elements that mark a place or a range; what a faulty producer puts
// inside one is dropped by the suite.
bool IsMarker(std::string_view local) {
  if (local.ends_with("-ref")) return false;
  return local.starts_with("bookmark") || local.starts_with("reference-mark") ||
         local.starts_with("toc-mark") ||
         local.starts_with("alphabetical-index-mark") ||
         local.starts_with("user-index-mark") || local == "soft-page-break";
}

// Where paragraphs are written: the body text, or the text of one tracked
// deletion, which the suite shows where the deletion was made.
struct Sink {
  std::string* out = nullptr;
  bool has_paragraph = false;
};

}  // namespace

// Each thread keeps one parser for the next part it reads: creating one
// costs as much as parsing a small document.
thread_local XML_Parser spare_parser = nullptr;
struct SpareParserFree {
  ~SpareParserFree() {
    if (spare_parser) XML_ParserFree(spare_parser);
  }
};
thread_local SpareParserFree spare_parser_free;

XML_Parser TakeParser() {
  (void)&spare_parser_free;
  XML_Parser parser = spare_parser;
  spare_parser = nullptr;
  return parser ? parser : XML_ParserCreate(nullptr);
}

void GiveBackParser(XML_Parser parser, bool large_input) {
  // A parser that read a large part keeps large buffers: not worth keeping.
  if (spare_parser || large_input || !XML_ParserReset(parser, nullptr)) {
    XML_ParserFree(parser);
    return;
  }
  spare_parser = parser;
}

struct OdfTextCollector::State {
  explicit State(const ReadLimits& read_limits) : limits(read_limits) {
    parser = TakeParser();
    if (!parser) return;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &State::OnStart, &State::OnEnd);
    XML_SetCharacterDataHandler(parser, &State::OnChars);
    // A document has no business declaring entities: refusing them keeps
    // outside files unread and entity expansion bombs harmless.
    XML_SetEntityDeclHandler(parser, &State::OnEntityDecl);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    EnableReparseDeferral(parser);
    body.out = &text;
    sink = body;
  }
  ~State() {
    if (parser) GiveBackParser(parser, large_input);
  }

  void Stop(ReadStatus why, std::string what) {
    if (status == ReadStatus::kOk) {
      status = why;
      description = std::move(what);
      refused = true;
    }
    XML_StopParser(parser, XML_FALSE);
  }

  void TextTooLarge() {
    Stop(ReadStatus::kTooLarge,
         "The document's text is larger than the reader's limit of " +
             std::to_string(limits.max_text_bytes >> 20) + " MiB.");
  }

  // The limit holds for all the text kept: the body and every tracked
  // deletion waiting to be put back.
  std::uint64_t TextKept() const {
    std::uint64_t kept = text.size() + deletion_bytes;
    if (deletion_depth) kept += sink.out->size() - deletion_start;
    return kept;
  }

  std::uint64_t Room() const {
    return limits.max_text_bytes -
           std::min<std::uint64_t>(limits.max_text_bytes, TextKept());
  }

  void CheckTextSize() {
    if (TextKept() > limits.max_text_bytes) TextTooLarge();
  }

  void BeginParagraph() {
    if (sink.has_paragraph) sink.out->append("\r\n");
    sink.has_paragraph = true;
    ++paragraphs;
    EndsWithTable() = false;
    paragraph_depth = depth;
    ignore_space = true;
  }

  // White space in paragraph content collapses to one space, and none is
  // kept at the start of a paragraph or after another space.
  void AppendChars(const char* s, int len) {
    std::string& out = *sink.out;
    const char* end = s + len;
    while (s < end) {
      if (IsXmlSpace(*s)) {
        if (!ignore_space) out.push_back(' ');
        ignore_space = true;
        while (s < end && IsXmlSpace(*s)) ++s;
        continue;
      }
      const char* run = s;
      while (s < end && !IsXmlSpace(*s)) ++s;
      out.append(run, s - run);
      ignore_space = false;
    }
    CheckTextSize();
  }

  void AppendControl(std::string_view what) {
    sink.out->append(what);
    ignore_space = false;
    CheckTextSize();
  }

  // The binding of `prefix`, or nullptr when it has none.
  const Binding* Lookup(std::string_view prefix) const {
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
      if (it->prefix.size() == prefix.size() && it->prefix == prefix) {
        return &*it;
      }
    }
    return nullptr;
  }

  // Binds the prefixes an element declares, for it and what it holds.
  void Declare(const XML_Char** attrs) {
    bool declared = false;
    for (int i = 0; attrs[i]; i += 2) {
      const XML_Char* name = attrs[i];
      if (name[0] != 'x' || std::strncmp(name, "xmlns", 5) != 0) continue;
      if (name[5] != ':' && name[5] != '\0') continue;
      if (!declared) {
        scopes.push_back({depth, bindings.size()});
        declared = true;
      }
      bindings.push_back({name[5] ? name + 6 : "", NamespaceOf(attrs[i + 1])});
    }
  }

  // Element names need a bound prefix; an attribute with an unknown one is
  // simply none of ours.
  bool ResolveElement(const XML_Char* raw, Name& name) {
    std::string_view full(raw);
    auto colon = full.find(':');
    if (colon == std::string_view::npos) {
      const Binding* binding = Lookup("");
      name = {binding ? binding->ns : Ns::kOther, full};
      return true;
    }
    std::string_view prefix = full.substr(0, colon);
    name.local = full.substr(colon + 1);
    if (prefix == "xml") {
      name.ns = Ns::kXml;
      return true;
    }
    const Binding* binding = Lookup(prefix);
    if (!binding) return false;
    name.ns = binding->ns;
    return true;
  }

  const XML_Char* Attribute(const XML_Char** attrs, Ns ns,
                            std::string_view local) const {
    for (int i = 0; attrs[i]; i += 2) {
      std::string_view full(attrs[i]);
      if (full.size() <= local.size() || !full.ends_with(local)) continue;
      std::size_t colon = full.size() - local.size() - 1;
      if (full[colon] != ':') continue;
      std::string_view prefix = full.substr(0, colon);
      if (prefix.find(':') != std::string_view::npos) continue;
      Ns found = Ns::kOther;
      if (prefix == "xml") {
        found = Ns::kXml;
      } else if (const Binding* binding = Lookup(prefix)) {
        found = binding->ns;
      }
      if (found == ns) return attrs[i + 1];
    }
    return nullptr;
  }

  // XML that expat's namespace processing would have refused.
  void Malformed(XML_Error error) {
    if (status == ReadStatus::kOk) {
      status = ReadStatus::kCorrupt;
      description = std::string("The document's XML is damaged (") +
                    XML_ErrorString(error) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser)) + ").";
    }
    XML_StopParser(parser, XML_FALSE);
  }

  void StartElement(const XML_Char* raw_name, const XML_Char** attrs) {
    ++depth;
    actions.push_back(EndAction::kNone);
    if (depth > limits.max_nesting) {
      Stop(ReadStatus::kTooLarge,
           "The document's XML is nested deeper than the reader's limit of " +
               std::to_string(limits.max_nesting) + " levels.");
      return;
    }
    Declare(attrs);
    Name name;
    if (!ResolveElement(raw_name, name)) {
      Malformed(XML_ERROR_UNBOUND_PREFIX);
      return;
    }
    if (skip_depth) return;
    if (depth == 1) {
      saw_root = true;
      root_is_document = name.ns == Ns::kOffice && name.local == "document";
      if (const XML_Char* mime = Attribute(attrs, Ns::kOffice, "mimetype")) {
        std::string_view type(mime);
        if (!type.starts_with("application/vnd.oasis.opendocument.text") &&
            !type.starts_with("application/vnd.sun.xml.writer")) {
          Stop(ReadStatus::kUnsupported, "This is not a text document (" +
                                             std::string(type) +
                                             "); it needs LibreOffice.");
        }
      }
      return;
    }
    if (!body_depth) {
      if (name.ns == Ns::kOffice && name.local == "body") {
        body_depth = depth;
        actions.back() = EndAction::kBody;
      }
      return;
    }
    if (depth == body_depth + 1 && name.ns == Ns::kOffice &&
        (name.local == "spreadsheet" || name.local == "presentation" ||
         name.local == "drawing" || name.local == "chart" ||
         name.local == "image")) {
      Stop(ReadStatus::kUnsupported,
           "This is not a text document (office:" + std::string(name.local) +
               "); it needs LibreOffice.");
      return;
    }
    switch (name.ns) {
      case Ns::kDraw:
        skip_depth = depth;
        return;
      case Ns::kOffice:
        // Comments, the details of a tracked change and form controls are
        // not body text.
        if (name.local == "annotation" || name.local == "change-info" ||
            name.local == "forms" || name.local == "event-listeners") {
          skip_depth = depth;
        }
        return;
      case Ns::kText:
        TextElement(name.local, attrs);
        return;
      case Ns::kTable:
        TableElement(name.local, attrs);
        return;
      default:
        return;
    }
  }

  void TextElement(std::string_view local, const XML_Char** attrs) {
    if (local == "p" || local == "h") {
      if (!paragraph_depth) BeginParagraph();
      return;
    }
    if (tracked_depth) {
      TrackedChangeElement(local, attrs);
      return;
    }
    if (local == "tracked-changes") {
      tracked_depth = depth;
      return;
    }
    // Note bodies, list labels stored with the text, ruby annotations and the
    // templates an index is generated from stay out of the body text.
    if (local == "note-body" || local == "footnote-body" ||
        local == "endnote-body" || local == "number" || local == "ruby-text" ||
        local.ends_with("-source") || IsMarker(local)) {
      skip_depth = depth;
      return;
    }
    if (local == "note" || local == "footnote" || local == "endnote") {
      bool endnote = local == "endnote";
      if (const XML_Char* note_class =
              Attribute(attrs, Ns::kText, "note-class")) {
        endnote = std::string_view(note_class) == "endnote";
      }
      note_is_endnote = endnote;
      return;
    }
    if (local == "note-citation" || local == "footnote-citation" ||
        local == "endnote-citation") {
      // An empty citation is numbered by the suite as it lays out the notes.
      if (const XML_Char* label = Attribute(attrs, Ns::kText, "label")) {
        citation_label = label;
      } else {
        int number = ++(note_is_endnote ? endnotes : footnotes);
        citation_label = note_is_endnote ? RomanNumeral(number, false)
                                         : std::to_string(number);
      }
      citation_start = sink.out->size();
      actions.back() = EndAction::kCitation;
      return;
    }
    if (!paragraph_depth) return;
    if (local == "s") {
      std::uint64_t count = 1;
      if (const XML_Char* c = Attribute(attrs, Ns::kText, "c")) {
        count = std::strtoull(c, nullptr, 10);
      }
      // A huge count must hit the text limit, not exhaust memory first.
      if (count > Room()) {
        TextTooLarge();
        return;
      }
      sink.out->append(count, ' ');
      ignore_space = false;
      return;
    }
    if (local == "tab" || local == "tab-stop") {
      AppendControl("\t");
      return;
    }
    if (local == "line-break") {
      AppendControl("\n");
      return;
    }
    if (local == "change") {
      const XML_Char* id = Attribute(attrs, Ns::kText, "change-id");
      if (!id) return;
      auto found = deletions.find(id);
      if (found == deletions.end() || found->second.empty()) return;
      if (found->second.size() > Room()) {
        TextTooLarge();
        return;
      }
      AppendControl(found->second);
    }
  }

  // Cells, rows and tables come out as the suite builds them: every cell
  // holds at least one paragraph, a cell covered from above by a row span is
  // a cell of its own, one covered by a column span is not, and repeated
  // cells and rows are repeated.
  void TableElement(std::string_view local, const XML_Char** attrs) {
    if (local == "table" || local == "sub-table") {
      tables.push_back({});
      tables.back().sub_table = local == "sub-table";
      actions.back() = EndAction::kTable;
      return;
    }
    if (tables.empty()) return;
    TableState& table = tables.back();
    if (local == "table-column") {
      const XML_Char* repeat =
          Attribute(attrs, Ns::kTable, "number-columns-repeated");
      table.columns += repeat
                           ? std::clamp<std::uint64_t>(
                                 std::strtoull(repeat, nullptr, 10), 1, 1 << 16)
                           : 1;
      return;
    }
    if (local == "table-row") {
      table.column = 0;
      // The suite gives each row of an OpenOffice.org 1.x sub-table after
      // the first an empty paragraph of its own.
      if (table.sub_table && table.rows > 0) EmptyParagraph();
      ++table.rows;
      // The suite reads number-rows-repeated as a single row.
      actions.back() = EndAction::kRow;
      return;
    }
    bool covered = local == "covered-table-cell";
    if (!covered && local != "table-cell") return;
    std::size_t column = table.column;
    // The suite drops the cells of a row that go past the declared columns.
    if (table.columns > 0 && column >= table.columns) {
      skip_depth = depth;
      return;
    }
    std::uint64_t repeat =
        PushRepeat(attrs, "number-columns-repeated",
                   table.columns > 0 ? table.columns - column : 1 << 16);
    table.column +=
        static_cast<std::size_t>(std::min<std::uint64_t>(repeat, 1 << 16));
    if (table.rows_left.size() < table.column) {
      table.rows_left.resize(table.column, 0);
      table.span_start.resize(table.column, false);
    }
    bool needs_paragraph = true;
    if (covered) {
      needs_paragraph = table.rows_left[column] > 0 && table.span_start[column];
    } else {
      std::size_t columns = SpanAttribute(attrs, "number-columns-spanned");
      std::size_t rows = SpanAttribute(attrs, "number-rows-spanned");
      if (table.rows_left.size() < column + columns) {
        table.rows_left.resize(column + columns, 0);
        table.span_start.resize(column + columns, false);
      }
      for (std::size_t c = column; c < column + columns; ++c) {
        table.rows_left[c] = static_cast<int>(rows);
        table.span_start[c] = c == column;
      }
    }
    cells.push_back({paragraphs, needs_paragraph, false});
    actions.back() = EndAction::kCell;
  }

  std::size_t SpanAttribute(const XML_Char** attrs,
                            std::string_view name) const {
    const XML_Char* value = Attribute(attrs, Ns::kTable, name);
    if (!value) return 1;
    unsigned long long n = std::strtoull(value, nullptr, 10);
    return static_cast<std::size_t>(std::clamp<unsigned long long>(n, 1, 4096));
  }

  std::uint64_t PushRepeat(const XML_Char** attrs, std::string_view name,
                           std::uint64_t most) {
    const XML_Char* value = Attribute(attrs, Ns::kTable, name);
    if (!value) return 1;
    std::uint64_t count =
        std::min<std::uint64_t>(std::strtoull(value, nullptr, 10), most);
    if (count < 2) return 1;
    repeats.push_back({depth, sink.out->size(), count, sink.out});
    return count;
  }

  void EmptyParagraph() {
    if (sink.has_paragraph) sink.out->append("\r\n");
    sink.has_paragraph = true;
    ++paragraphs;
    CheckTextSize();
  }

  void EndRepeat() {
    if (repeats.empty() || repeats.back().depth != depth) return;
    Repeat repeat = repeats.back();
    repeats.pop_back();
    if (repeat.out != sink.out) return;
    std::string copy = sink.out->substr(repeat.start);
    if (!copy.starts_with("\r\n")) copy.insert(0, "\r\n");
    if ((repeat.count - 1) > Room() / copy.size()) {
      TextTooLarge();
      return;
    }
    for (std::uint64_t i = 1; i < repeat.count; ++i) sink.out->append(copy);
    sink.has_paragraph = true;
  }

  // Inside text:tracked-changes: the text of each deletion is kept under its
  // id, for text:change to put back where it was made.
  void TrackedChangeElement(std::string_view local, const XML_Char** attrs) {
    if (local == "changed-region") {
      const XML_Char* id = Attribute(attrs, Ns::kText, "id");
      if (!id) id = Attribute(attrs, Ns::kXml, "id");
      region_id = id ? id : "";
      return;
    }
    if (local == "deletion" && !deletion_depth && !region_id.empty()) {
      deletion_depth = depth;
      deletion_sink.out = &deletions[region_id];
      deletion_start = deletion_sink.out->size();
      deletion_sink.has_paragraph = false;
      body = sink;
      sink = deletion_sink;
      return;
    }
    if (local == "insertion" || local == "format-change") skip_depth = depth;
  }

  void EndElement() {
    EndAction action = actions.back();
    actions.pop_back();
    switch (action) {
      case EndAction::kCell:
        if (cells.back().needs_paragraph &&
            cells.back().paragraphs_before == paragraphs) {
          EmptyParagraph();
        }
        cells.pop_back();
        EndRepeat();
        break;
      case EndAction::kRow: {
        TableState& table = tables.back();
        for (int& left : table.rows_left) {
          if (left > 0) --left;
        }
        break;
      }
      case EndAction::kTable:
        tables.pop_back();
        EndsWithTable() = true;
        break;
      case EndAction::kBody:
        if (body_ends_with_table) EmptyParagraph();
        break;
      case EndAction::kCitation:
        if (sink.out->size() == citation_start) {
          sink.out->append(citation_label);
          ignore_space = false;
        }
        break;
      case EndAction::kNone:
        break;
    }
    if (skip_depth == depth) skip_depth = 0;
    if (paragraph_depth == depth) paragraph_depth = 0;
    if (deletion_depth == depth) {
      deletion_bytes += sink.out->size() - deletion_start;
      deletion_depth = 0;
      sink = body;
    }
    if (tracked_depth == depth) tracked_depth = 0;
    if (body_depth == depth) body_depth = 0;
    if (!scopes.empty() && scopes.back().first == depth) {
      bindings.resize(scopes.back().second);
      scopes.pop_back();
    }
    --depth;
  }

  void Characters(const XML_Char* s, int len) {
    if (skip_depth || !paragraph_depth) return;
    AppendChars(s, len);
  }

  static void XMLCALL OnStart(void* self, const XML_Char* name,
                              const XML_Char** attrs) {
    static_cast<State*>(self)->StartElement(name, attrs);
  }
  static void XMLCALL OnEnd(void* self, const XML_Char*) {
    static_cast<State*>(self)->EndElement();
  }
  static void XMLCALL OnChars(void* self, const XML_Char* s, int len) {
    static_cast<State*>(self)->Characters(s, len);
  }
  static void XMLCALL OnEntityDecl(void* self, const XML_Char*, int,
                                   const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
    static_cast<State*>(self)->Stop(
        ReadStatus::kCorrupt,
        "The document declares XML entities, which the reader refuses.");
  }

  // A copy: a caller may pass a temporary.
  const ReadLimits limits;
  XML_Parser parser = nullptr;
  std::vector<EndAction> actions;
  std::vector<Binding> bindings;
  std::vector<std::pair<int, std::size_t>> scopes;  // depth, bindings before
  std::vector<TableState> tables;
  std::vector<Repeat> repeats;
  struct Cell {
    std::uint64_t paragraphs_before;
    bool needs_paragraph;
    bool ends_with_table;
  };
  bool body_ends_with_table = false;

  // The body text always ends with a paragraph: after a table that comes
  // last the suite adds an empty one. A table last in a cell gets none.
  bool& EndsWithTable() {
    return cells.empty() ? body_ends_with_table : cells.back().ends_with_table;
  }
  std::vector<Cell> cells;
  std::uint64_t paragraphs = 0;
  int footnotes = 0;
  int endnotes = 0;
  bool note_is_endnote = false;
  std::string citation_label;
  std::size_t citation_start = 0;
  ReadStatus status = ReadStatus::kOk;
  std::string description;
  bool refused = false;  // stopped by a rule of the reader, not by bad XML
  bool large_input = false;
  std::uint64_t fed = 0;
  std::string text;
  Sink body;
  Sink sink;
  Sink deletion_sink;
  std::unordered_map<std::string, std::string> deletions;
  std::string region_id;
  std::uint64_t deletion_bytes = 0;  // in deletions, the current one aside
  std::size_t deletion_start = 0;    // where the current deletion began
  int depth = 0;
  int skip_depth = 0;
  int body_depth = 0;
  int paragraph_depth = 0;
  int tracked_depth = 0;
  int deletion_depth = 0;
  bool ignore_space = true;
  bool saw_root = false;
  bool root_is_document = false;
};

OdfTextCollector::OdfTextCollector(const ReadLimits& limits)
    : state_(std::make_unique<State>(limits)) {}

OdfTextCollector::~OdfTextCollector() = default;

bool OdfTextCollector::Feed(const char* data, std::size_t size, bool last) {
  State& s = *state_;
  if (!s.parser) {
    s.status = ReadStatus::kTooLarge;
    s.description = "Out of memory while reading the document.";
    return false;
  }
  if (s.status != ReadStatus::kOk) return false;
  // expat takes an int length; feed very large pieces in slices.
  constexpr std::size_t kSlice = 1 << 30;
  do {
    std::size_t piece = std::min(size, kSlice);
    bool final_piece = last && piece == size;
    s.fed += piece;
    if (s.fed > (1 << 20)) s.large_input = true;
    if (XML_Parse(s.parser, data, static_cast<int>(piece), final_piece) ==
        XML_STATUS_ERROR) {
      if (s.status == ReadStatus::kOk) {
        s.status = ReadStatus::kCorrupt;
        s.description =
            std::string("The document's XML is damaged (") +
            XML_ErrorString(XML_GetErrorCode(s.parser)) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(s.parser)) + ").";
      }
      return false;
    }
    data += piece;
    size -= piece;
  } while (size > 0);
  return s.status == ReadStatus::kOk;
}

ReadStatus OdfTextCollector::status() const { return state_->status; }

const std::string& OdfTextCollector::description() const {
  return state_->description;
}

bool OdfTextCollector::saw_root() const { return state_->saw_root; }

bool OdfTextCollector::refused() const { return state_->refused; }

bool OdfTextCollector::root_is_flat_document() const {
  return state_->root_is_document;
}

std::string OdfTextCollector::TakeText() { return std::move(state_->text); }

}  // namespace quill::office::internal
