// The Word (Office Open XML) reader against the suite: every .docx of the
// shared corpus (expected: _text/<folder>/<name>.txt, LF between paragraphs)
// and every Word package of tests/fixtures/word and tests/fixtures/docx
// (expected: the .txt beside it, CR LF form), then packages no office suite
// would write.
#include "office/reader_docx.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "extract/extract_email.h"
#include "office/document_reader.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

// Cases() skips the corpus when it is missing, but both fixture folders must exist.
const fs::path kCorpus = QUILL_CORPUS_DIR;
const fs::path kFixtures = fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/word";
// Names from both fixture folders get the same "fixtures/" prefix, so file names must not repeat
// between them.
const fs::path kDocxFixtures =
    fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/docx";

// Where our text differs from the suite's on purpose
// (docs/reader-differences.md); any other difference fails.
const std::map<std::string, std::string>& KnownDifferences() {
  // A key is a Case name. Every entry must still differ, and their number must equal the count of
  // known cases met, so an entry whose file is gone fails.
  static const std::map<std::string, std::string> kList = {
      {"fixtures/table_first.docx", "leading table included"},
  };
  return kList;
}

using ::quill::testing::CrLfToLf;
using ::quill::testing::ReadFile;

// A sorted vector keeps repeats, so two address lists compare equal only when each address occurs
// equally often.
std::vector<std::string> Addresses(const std::string& text) {
  AddressSet found;
  std::vector<std::string> list = ExtractEmailToArray(text, found);
  std::sort(list.begin(), list.end());
  return list;
}

// The extension is compared lowercased, so templates and macro-enabled files of any case are
// included.
bool IsWordPackageName(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(c));
  return ext == ".docx" || ext == ".docm" || ext == ".dotx" || ext == ".dotm";
}

// `crlf` is true for fixtures, whose text is already in our CR LF form, and false for corpus
// texts, which need our text converted to LF.
struct Case {
  std::string name;  // "corpus/..." or "fixtures/..."
  fs::path document;
  std::string expected;  // in our form (CR LF) when `crlf`
  bool crlf;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  if (fs::is_directory(kCorpus)) {
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
      if (!entry.is_regular_file() || !IsWordPackageName(entry.path())) {
        continue;
      }
      std::string name = fs::relative(entry.path(), kCorpus).generic_string();
      // Expected texts live under _text/ in the corpus itself, so that tree must not be read as
      // documents.
      if (name.starts_with("_text/")) continue;
      fs::path expected = kCorpus / "_text" / (name + ".txt");
      // A corpus document without an expected text is one the suite gave nothing for, and it is
      // not compared.
      if (!fs::exists(expected)) continue;
      cases.push_back({name, entry.path(), ReadFile(expected), false});
    }
  }
  for (const fs::path& folder : {kFixtures, kDocxFixtures}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!IsWordPackageName(entry.path())) continue;
      // Every package in the fixture folders must have its .txt beside it; a missing one is read
      // as an empty expectation.
      cases.push_back({"fixtures/" + entry.path().filename().string(),
                       entry.path(), ReadFile(entry.path().string() + ".txt"),
                       true});
    }
  }
  // Sorting by name gives a fixed order, independent of how the directory iterators list files.
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

TEST(ReaderDocx, GivesTheSuitesTextAndAddresses) {
  std::vector<Case> cases = Cases();
  // At least eight cases, so that absent fixtures cannot let the test pass on nothing.
  ASSERT_GE(cases.size(), 8u);
  int same = 0;
  int known = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult result = ReadDocumentText(c.document.string());
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    // Corpus texts use LF, so only for them is our CR LF turned into LF.
    std::string ours = c.crlf ? result.text : CrLfToLf(result.text);
    auto reason = KnownDifferences().find(c.name);
    bool leading_table = reason != KnownDifferences().end() &&
                         reason->second == "leading table included";
    // Addresses are checked before the text, so a known difference still has to give the same
    // addresses unless it is a leading table.
    if (!leading_table) {
      // The same addresses everywhere, differences or not.
      EXPECT_EQ(Addresses(ours), Addresses(c.expected));
    } else {
      // The table the suite leaves out adds its addresses, and loses none.
      std::vector<std::string> all = Addresses(ours);
      // Each of the suite's addresses must still be found in our text; ours may hold more, from
      // the table.
      for (const std::string& address : Addresses(c.expected)) {
        EXPECT_NE(std::find(all.begin(), all.end(), address), all.end());
      }
    }
    if (reason == KnownDifferences().end()) {
      EXPECT_EQ(ours, c.expected);
      // This counts exact matches; with 20 cases the check after the loop needs at least 18.
      same += ours == c.expected;
      continue;
    }
    ++known;
    EXPECT_NE(ours, c.expected) << "no longer differs: " << reason->second;
    if (leading_table) {
      EXPECT_TRUE(ours.ends_with(c.expected)) << ours;
    }
  }
  EXPECT_EQ(known, static_cast<int>(KnownDifferences().size()));
  // "At least 90 % identical" kept in integers: same * 10 >= size * 9.
  EXPECT_GE(same * 10, static_cast<int>(cases.size()) * 9)
      << same << " of " << cases.size() << " the same";
}

// Both fixtures must read by content, and the template's text must equal the document's and its CR
// LF expected file.
TEST(ReaderDocx, RecognisedByContentNotName) {
  // A template and a document read the same, from bytes without a name.
  std::string docx = ReadFile(kFixtures / "text.docx");
  std::string dotx = ReadFile(kFixtures / "text.dotx");
  ReadResult a = ReadDocumentBytes(docx);
  ReadResult b = ReadDocumentBytes(dotx);
  ASSERT_TRUE(a) << a.description;
  ASSERT_TRUE(b) << b.description;
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.text, ReadFile(kFixtures / "text.docx.txt"));
}

// A package built in memory, for cases no office suite writes.
std::string MakeZip(
    const std::vector<std::pair<std::string, std::string>>& members) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty growable buffer source is the archive's target; ZIP_TRUNCATE starts a new archive in
  // it.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // zip_close would free the source it writes to; the extra reference keeps `buffer` alive to read
  // back, and zip_source_free below drops it.
  zip_source_keep(buffer);
  for (const auto& [name, data] : members) {
    // With freep 0, libzip does not copy or own `data`, so the members must live until zip_close,
    // which they do as the caller's argument.
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    // ZIP_FL_OVERWRITE lets a later member with the same name replace an earlier one instead of
    // failing.
    zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  // zip_close writes the archive into `buffer`; only after it does the buffer hold the whole file.
  zip_close(zip);
  std::string bytes;
  zip_source_open(buffer);
  // The size is found by seeking to the end and reading the position, then the whole archive is
  // read from the start in one call.
  zip_source_seek(buffer, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// This is the content type the Override assigns to the main part; the spreadsheet case gives
// another type and expects kUnsupported.
constexpr const char* kMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document."
    "main+xml";

// There is one Default for .rels parts and one Override for `part`, whose name gets the leading
// "/" that part names need in this file.
std::string Types(const std::string& part, const std::string& type) {
  return R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Override PartName="/)" +
         part + R"(" ContentType=")" + type + R"("/></Types>)";
}

// One package relationship, rId1, of the officeDocument type, points at `target`; this is how the
// reader must find the main part.
std::string Rels(const std::string& target) {
  return R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
         target + R"("/></Relationships>)";
}

// `prolog` goes between the XML declaration and the root, where a DOCTYPE would go; the w and mc
// prefixes are declared on the root.
std::string Body(const std::string& inner, const std::string& prolog = "") {
  return R"(<?xml version="1.0"?>)" + prolog +
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><w:body>)" +
         inner + "</w:body></w:document>";
}

std::string Package(const std::string& body,
                    const std::string& part = "word/document.xml",
                    const std::string& type = kMainType) {
  // Exactly three members: content types, package relationships and the main part. Any other part,
  // such as document relationships, must be added through MakeZip directly.
  return MakeZip({{"[Content_Types].xml", Types(part, type)},
                  {"_rels/.rels", Rels(part)},
                  {part, body}});
}

// Small builders for WordprocessingML: P is a paragraph, R a run, T a run with text that keeps its
// spaces, Fld a field character, Instr field instructions.
std::string P(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }
std::string R(const std::string& content) {
  return "<w:r>" + content + "</w:r>";
}
std::string T(const std::string& text) {
  // T always sets xml:space="preserve", so its text is never trimmed; the white-space case uses R
  // directly to test trimming.
  return R(R"(<w:t xml:space="preserve">)" + text + "</w:t>");
}
std::string Fld(const std::string& type) {
  // `type` is "begin", "separate" or "end", the three marks that bound a field's code and result.
  return R(R"(<w:fldChar w:fldCharType=")" + type + R"("/>)");
}
std::string Instr(const std::string& code) {
  // The code is written as given, so callers add the spaces that field codes usually carry.
  return R("<w:instrText>" + code + "</w:instrText>");
}

// The expected texts follow what LibreOffice 7.4 gave for the same
// constructs, each tried in a package of its own (docs/reader-differences.md),
// except the leading table, which we keep. The main part has an unusual name
// to show it is found through the relationships.
TEST(ReaderDocx, MarkupTheSuiteReadsItsOwnWay) {
  struct {
    const char* what;
    std::string body;
    std::string text;
  } cases[] = {
      {"main part found through the relationships, any name",
       P(T("a@example.com")), "a@example.com"},
      {"nested fields give the outer result only",
       P(T("x ") + Fld("begin") + Instr("IF ") + Fld("begin") + Instr("REF a") +
         Fld("separate") + T("inner") + Fld("end") + Fld("separate") +
         T("result") + Fld("end") + T(" y")),
       "x result y"},
      {"a field ended inside its own instructions",
       P(Fld("begin") +
         R(R"(<w:instrText>A<w:fldChar w:fldCharType="end"/>B</w:instrText>)") +
         T("x")),
       "x"},
      {"a field without a result gives nothing",
       P(T("a") + Fld("begin") + Instr(" XE \"entry\" ") + Fld("end") + T("b")),
       "ab"},
      {"simple field gives its result",
       P(T("See ") +
         R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>7</w:t></w:r></w:fldSimple>)"),
       "See 7"},
      {"a page break inside a paragraph splits it, at its end does not",
       P(T("one") + R(R"(<w:br w:type="page"/>)") + T("two") +
         R(R"(<w:br w:type="page"/>)")) +
           P(T("three")),
       "one\r\ntwo\r\nthree"},
      {"a page break splits nothing in a table, before a line break or a "
       "note anchor",
       P(T("a") + R(R"(<w:br w:type="page"/>)") + R("<w:br/>") + T("b")) +
           R"(<w:tbl><w:tr><w:tc>)" +
           P(T("c") + R(R"(<w:br w:type="page"/>)") + T("d")) +
           "</w:tc></w:tr></w:tbl>" +
           P(T("e") + R(R"(<w:br w:type="page"/>)") +
             R(R"(<w:footnoteReference w:id="1"/>)")),
       "a\nb\r\ncd\r\ne1"},
      {"line breaks, tabs and special characters",
       P(T("a") + R("<w:br/><w:tab/><w:cr/><w:noBreakHyphen/><w:softHyphen/>") +
         R(R"(<w:sym w:font="Wingdings" w:char="F04A"/>)")),
       "a\n\t\n\u2011\u00AD\uF04A"},
      {"alternate content: the choice the suite supports, else the fallback",
       P(R(R"(<mc:AlternateContent><mc:Choice Requires="wps"><w:t>chosen</w:t></mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent>)") +
         R(R"(<mc:AlternateContent><mc:Choice Requires="wps wpg"><w:t>chosen</w:t></mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent>)")),
       "chosenfallback"},
      {"text boxes, deletions and content controls",
       P(T("a") +
         R(R"(<w:pict><v:shape xmlns:v="urn:schemas-microsoft-com:vml"><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>)") +
         R"(<w:del w:id="1"><w:r><w:delText>gone</w:delText></w:r></w:del>)" +
         R"(<w:sdt><w:sdtPr><w:alias w:val="x"/></w:sdtPr><w:sdtContent><w:r><w:t>ctl</w:t></w:r></w:sdtContent></w:sdt>)"),
       "agonectl"},
      {"note anchors numbered in the body's format, custom marks as written",
       P(T("a") + R(R"(<w:footnoteReference w:id="1"/>)") + T("b") +
         R(R"(<w:footnoteReference w:customMarkFollows="1" w:id="2"/><w:t>*</w:t>)") +
         R(R"(<w:footnoteReference w:id="3"/>)") +
         R(R"(<w:endnoteReference w:id="1"/>)")) +
           R"(<w:sectPr><w:footnotePr><w:numFmt w:val="upperLetter"/></w:footnotePr><w:endnotePr><w:numFmt w:val="decimal"/><w:numStart w:val="5"/></w:endnotePr></w:sectPr>)",
       "aAb*B5"},
      {"an empty paragraph that only ends a section is dropped",
       P(T("a")) + R"(<w:p><w:pPr><w:sectPr/></w:pPr></w:p>)" + P(T("b")),
       "a\r\nb"},
      {"a framed paragraph is a frame, not body text",
       P(T("a")) +
           R"(<w:p><w:pPr><w:framePr w:w="2000"/></w:pPr><w:r><w:t>framed</w:t></w:r></w:p>)" +
           P(T("b")),
       "a\r\nb"},
      {"white space: trimmed without xml:space, line feeds as spaces",
       P(R("<w:t>  a  b </w:t>") + R("<w:t> </w:t>") +
         R("<w:t xml:space=\"preserve\"> c\td\ne </w:t>")),
       "a  b c\td e "},
      {"a custom mark only counts in the reference's own run",
       P(T("a") +
         R(R"(<w:footnoteReference w:customMarkFollows="1" w:id="1"/>)") +
         T("#") + R(R"(<w:footnoteReference w:id="2"/>)")),
       "a1#2"},
      {"a custom mark reference followed by another reference is numbered",
       P(T("a") +
         R(R"(<w:footnoteReference w:customMarkFollows="1" w:id="1"/><w:footnoteReference w:id="2"/>)") +
         T("b")),
       "a12b"},
      {"cells the grid leaves out before and after a row are empty cells",
       P(T("x")) +
           R"(<w:tbl><w:tr><w:trPr><w:gridBefore w:val="2"/><w:gridAfter w:val="1"/></w:trPr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)" +
           P(T("end")),
       "x\r\n\r\n\r\nc\r\n\r\nend"},
      {"a block content control ends its first paragraph with CR",
       P(T("a")) +
           R"(<w:sdt><w:sdtPr><w:id w:val="1"/></w:sdtPr><w:sdtContent>)" +
           P(T("b1")) + P(T("b2")) + "</w:sdtContent></w:sdt>" +
           R"(<w:sdt><w:sdtPr><w:docPartObj/></w:sdtPr><w:sdtContent>)" +
           P(T("toc")) + "</w:sdtContent></w:sdt>",
       "a\r\nb1\r\r\nb2\r\ntoc"},
      {"fields the suite shows its own way",
       P(Fld("begin") + Instr(" MACROBUTTON NoMacro  [Click] ") +
         Fld("separate") + T("res") + Fld("end") + T("|") + Fld("begin") +
         Instr(" SET x \"v\" ") + Fld("separate") + T("v") + Fld("end") +
         T("|") + Fld("begin") + Instr(" SYMBOL 0x41 \\f Arial ") + Fld("end")),
       " [Click] ||A"},
      {"a table first in the body is kept",
       R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>)" +
           P(T("after")),
       "c1\r\n\r\nafter"},
  };
  // Every body is stored as "custom/main part.xml", a name with a folder and a space, so reading
  // it depends on the relationship target.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentBytes(
        Package(Body(c.body), "custom/main part.xml", kMainType));
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, c.text);
  }
}

TEST(ReaderDocx, EmbeddedWordDocumentsAreReadInPlace) {
  // A Word document embedded with w:altChunk is read where it stands (with
  // an empty paragraph after it when it starts with a table, as in the
  // suite); an HTML one is left out, as the suite leaves it.
  std::string body = Body(P(T("before")) + R"(<w:altChunk r:id="rA"/>)" +
                          R"(<w:altChunk r:id="rH"/>)" + P(T("after")));
  // "<w:document " is 12 characters; it is replaced by itself plus a declaration of the r prefix,
  // which Body does not declare and w:altChunk needs.
  body.replace(
      body.find("<w:document "), 12,
      R"(<w:document xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )");
  std::string rels =
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk" Target="chunk.docx"/><Relationship Id="rH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk" Target="chunk.html"/></Relationships>)";
  std::string package =
      MakeZip({{"[Content_Types].xml", Types("word/document.xml", kMainType)},
               {"_rels/.rels", Rels("word/document.xml")},
               {"word/document.xml", body},
               {"word/_rels/document.xml.rels", rels},
               {"word/chunk.docx", ReadFile(kFixtures / "table_first.docx")},
               {"word/chunk.html",
                "<html><body><p>html@example.com</p></body></html>"}});
  // The expected text is table_first.docx's text, then the empty paragraph that follows a chunk
  // starting with a table, then "after"; the HTML chunk's address must not appear.
  ReadResult result = ReadDocumentBytes(package);
  ASSERT_TRUE(result) << result.description;
  EXPECT_EQ(result.text,
            "before\r\nHeidi\r\nheidi@example.org\r\nIvan\r\nivan@example."
            "net\r\nAfter the table: judy@example.com\r\n\r\nafter");
}

// The index is zero-based and is added to the start: decimal, start 10, index 2 gives "12";
// lowerLetter index 27, the 28th label, gives "bb".
TEST(ReaderDocx, NoteLabels) {
  struct {
    const char* format;
    int start;
    int index;
    const char* label;
  } cases[] = {
      {"decimal", 1, 0, "1"},
      {"lowerRoman", 1, 3, "iv"},
      {"upperRoman", 1, 8, "IX"},
      {"lowerLetter", 1, 27, "bb"},
      {"chicago", 1, 5, "\u2020\u2020"},
      {"decimal", 10, 2, "12"},
      {"bogus", 1, 1, "2"},
      {"chicago", 2000000000, 0, "2000000000"},
  };
  // A format the reader does not know ("bogus") falls back to decimal, and so does chicago with a
  // very large start, as the last case shows.
  for (const auto& c : cases) {
    EXPECT_EQ(internal::NoteLabel({c.format, c.start}, c.index), c.label)
        << c.format << " " << c.index;
  }
}

TEST(ReaderDocx, BadPackagesGetAClearStatus) {
  // The 600 content controls are never closed, so the reader must hit its nesting limit
  // (kTooLarge) before the missing end tags would make it kCorrupt.
  std::string deep;
  for (int i = 0; i < 600; ++i) deep += "<w:sdt><w:sdtContent>";
  std::string fields;
  // 600 field starts that never end, in one paragraph: the field stack, not the XML depth, hits
  // its limit.
  for (int i = 0; i < 600; ++i) fields += Fld("begin");
  // `good` reads successfully, so the half-length copy and the limit checks below fail only
  // because of their own change.
  std::string good = Package(Body(P(T("a@example.com"))));
  struct {
    const char* what;
    std::string bytes;
    ReadStatus status;
  } cases[] = {
      {"spreadsheet",
       Package("<x/>", "xl/workbook.xml",
               "application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+"
               "xml"),
       ReadStatus::kUnsupported},
      {"no relationships",
       MakeZip({{"[Content_Types].xml", Types("word/document.xml", kMainType)},
                {"word/document.xml", Body(P(T("a")))}}),
       ReadStatus::kCorrupt},
      {"main part missing",
       MakeZip({{"[Content_Types].xml", Types("word/document.xml", kMainType)},
                {"_rels/.rels", Rels("word/document.xml")}}),
       ReadStatus::kCorrupt},
      {"not well-formed", Package(Body(P(T("a"))).substr(0, 250)),
       ReadStatus::kCorrupt},
      {"entity declaration",
       Package(Body(P(T("&e;")), R"(<!DOCTYPE d [<!ENTITY e "x">]>)")),
       ReadStatus::kCorrupt},
      {"nesting too deep", Package(Body(deep)), ReadStatus::kTooLarge},
      {"fields nested too deep", Package(Body(P(fields))),
       ReadStatus::kTooLarge},
      {"root is not a document",
       Package(
           R"(<w:glossaryDocument xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)"),
       ReadStatus::kNotADocument},
      {"truncated zip", good.substr(0, good.size() / 2), ReadStatus::kCorrupt},
  };
  // Every bad package must give an explained status and no text at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentBytes(c.bytes);
    EXPECT_EQ(result.status, c.status) << result.description;
    EXPECT_FALSE(result.description.empty());
    EXPECT_TRUE(result.text.empty());
  }

  ReadLimits small;
  small.max_text_bytes = 8;
  ReadResult big = ReadDocumentBytes(good, small);
  EXPECT_EQ(big.status, ReadStatus::kTooLarge);
  // Resetting to defaults leaves only the part limit; the main part alone is far longer than 100
  // bytes, so reading it is refused.
  small = {};
  small.max_part_bytes = 100;
  EXPECT_EQ(ReadDocumentBytes(good, small).status, ReadStatus::kTooLarge);
}

}  // namespace
}  // namespace quill::office
