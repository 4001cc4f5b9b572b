// The RTF reader against what LibreOffice 7.4 gives for the same documents:
// the RTF documents of the shared corpus (text in _text/, LF for both
// paragraph and line ends), the shared Word fixtures (text beside each, in
// the Windows form) and small documents whose expected text was taken from
// LibreOffice's import of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "office/document_reader.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

// kCorpus comes from a build definition. When it names no directory, Documents() finds only the
// fixtures, and the corpus-count check at the end of the test is skipped.
const fs::path kCorpus = QUILL_CORPUS_DIR;
// Each .rtf file here has its expected text beside it, under the same name plus .txt, in the CR LF
// form that the reader returns.
const fs::path kFixtures = fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/word";

using ::quill::testing::CrLfToLf;
using ::quill::testing::ReadFile;

// Collects each distinct match of a loose e-mail pattern, so two texts can be compared on the
// addresses they hold even where their layout differs. The set drops order and duplicates, so an
// address seen twice counts once.
std::set<std::string> Addresses(const std::string& text) {
  // Static, so the pattern is compiled only once for all the documents.
  static const std::regex kAddress(
      R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]+)");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), kAddress), end;
       it != end; ++it) {
    found.insert(it->str());
  }
  return found;
}

// Documents whose text differs from LibreOffice's on purpose, with why.
const std::map<std::string, std::string>& Differences() {
  // Keys are document names as Documents() builds them: relative, with forward slashes, and
  // fixtures prefixed with "fixtures/". Each value names the kind of difference, and the test
  // picks its extra check by that string.
  static const std::map<std::string, std::string> kList = {
      {"fixtures/table_first.rtf", "leading table included"},
  };
  return kList;
}

// One document to check. name is its key in Differences() and its label in failure traces.
struct Document {
  std::string name;
  fs::path path;
  std::string expected;  // LF form for the corpus, Windows form otherwise
  // True for corpus documents, whose expected text uses LF, so the reader's CR LF output is
  // converted before comparing.
  bool lf_form;
};

// Corpus documents come first, then the fixtures. A corpus file is taken only when it starts with
// the RTF signature and has an expected text, so files of other formats, and files without a text,
// are left out without a failure.
std::vector<Document> Documents() {
  std::vector<Document> docs;
  if (fs::is_directory(kCorpus)) {
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
      if (!entry.is_regular_file()) continue;
      // generic_string gives forward slashes on every platform, so the name matches both the
      // "_text/" prefix and the keys of Differences().
      std::string name = fs::relative(entry.path(), kCorpus).generic_string();
      // The expected texts live under _text/ and are not themselves documents.
      if (name.starts_with("_text/")) continue;
      // RTF is known by its content, whatever the file is called.
      std::ifstream in(entry.path(), std::ios::binary);
      // Zero-filled, so a file shorter than five bytes keeps trailing zeros that can never match
      // the signature.
      char head[5] = {};
      in.read(head, sizeof head);
      // All five bytes are compared. For example, a three-byte file still has two zero bytes here
      // and is skipped.
      if (std::string_view(head, sizeof head) != "{\\rtf") continue;
      // The expected text mirrors the document's relative path: "a/b.rtf" looks for
      // "_text/a/b.rtf.txt".
      fs::path expected = kCorpus / "_text" / (name + ".txt");
      if (!fs::exists(expected)) continue;
      docs.push_back({name, entry.path(), ReadFile(expected), true});
    }
  }
  // Fixtures are picked by extension alone, with no content check, and their expected text is kept
  // in the reader's own CR LF form.
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    if (entry.path().extension() != ".rtf") continue;
    docs.push_back({"fixtures/" + entry.path().filename().string(),
                    entry.path(), ReadFile(entry.path().string() + ".txt"),
                    false});
  }
  return docs;
}

// For each document this test checks the e-mail addresses first and then the full text. Exact
// matches count toward a floor of nine in ten. Every difference must be listed in Differences(),
// and that list must match the differing documents in both directions.
TEST(ReaderRtf, DocumentsGiveTheSuitesText) {
  std::vector<Document> docs = Documents();
  int same = 0;
  int corpus = 0;
  std::set<std::string> differing;
  for (const Document& doc : docs) {
    SCOPED_TRACE(doc.name);
    // An ASSERT returns from the whole test, so the first document that can't be read stops all
    // further checks.
    ReadResult result = ReadDocumentText(doc.path.string());
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    std::string ours = doc.lf_form ? CrLfToLf(result.text) : result.text;
    // The same addresses on every document; a leading table only adds.
    std::set<std::string> addresses = Addresses(ours);
    // A listed document's difference may add text, so its addresses need only include the suite's.
    // Every other document must have exactly the same set of addresses.
    if (Differences().contains(doc.name)) {
      for (const std::string& address : Addresses(doc.expected)) {
        EXPECT_TRUE(addresses.contains(address)) << address;
      }
    } else {
      EXPECT_EQ(addresses, Addresses(doc.expected));
    }
    // The bool adds one for each corpus document.
    corpus += doc.lf_form;
    if (ours == doc.expected) {
      ++same;
      // A listed document that now matches fails here, so stale entries in Differences() get
      // noticed.
      EXPECT_FALSE(Differences().contains(doc.name)) << "no longer differs";
      continue;
    }
    differing.insert(doc.name);
    auto reason = Differences().find(doc.name);
    // An unlisted difference stops the test and prints both texts one after the other.
    ASSERT_NE(reason, Differences().end()) << "differs:\n"
                                           << ours << "\n-- LibreOffice --\n"
                                           << doc.expected;
    // For this kind, the added text must come wholly before all of the suite's text.
    if (reason->second == "leading table included") {
      EXPECT_TRUE(ours.ends_with(doc.expected)) << ours;
    }
  }
  // Each entry in `differing` was checked to be listed, so equal sizes mean every listed document
  // was found and really differed.
  EXPECT_EQ(differing.size(), Differences().size());
  // An integer form of "at least 90% match exactly". With 20 documents, same must be at least 18,
  // since 18 * 10 = 180 >= 20 * 9 = 180.
  EXPECT_GE(same * 10, static_cast<int>(docs.size()) * 9);
  if (fs::is_directory(kCorpus)) {
    // When the corpus is present, at least six of its documents must have been picked up, so a
    // corpus that yields almost nothing fails.
    EXPECT_GE(corpus, 6);
  }
}

// Small documents; each expected text is what LibreOffice gave for it.
TEST(ReaderRtf, ConstructsGiveTheSuitesText) {
  // The shared prolog for every case: a default font f0, a font f1 that the code-page case
  // switches to, and the symbol font f2. The group opened here is closed by the final brace of
  // each case body.
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 "
      "Times;}{\\f1\\fnil\\fcharset204 Cyr;}{\\f2\\fnil\\fcharset2 Symbol;}}";
  // Each expected text uses CR LF between paragraphs and a lone LF for a line break, as the
  // line-break case shows.
  struct Case {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"an empty last paragraph is dropped", "\\pard a\\par\\par}", "a\r\n"},
      {"text after the last break is a paragraph", "\\pard a\\par b}",
       "a\r\nb"},
      {"page break splits a paragraph", "\\pard x\\page y\\par\\page z\\par}",
       "x\r\ny\r\nz"},
      {"section breaks", "\\pard a\\sect\\sect b\\par}", "a\r\n\r\nb"},
      {"section break after a paragraph", "\\pard a\\par\\sect b\\par}",
       "a\r\nb"},
      {"a section break ends the document", "\\pard a\\par\\sect}", "a"},
      {"line break, tab, column", "\\pard a\\line b\\tab c\\column d\\par}",
       "a\nb\tc\r\nd"},
      {"table cells, empty ones too",
       "\\pard x\\par\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl "
       "A\\cell\\cell C\\cell\\row\\pard\\intbl \\cell B2\\cell\\cell\\row"
       "\\pard y\\par}",
       "x\r\nA\r\n\r\nC\r\n\r\nB2\r\n\r\ny"},
      {"a table at the end is followed by an empty paragraph",
       "\\pard x\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl "
       "A\\cell\\cell\\row}",
       "x\r\nA\r\n\r\n"},
      {"a row never closed is not text",
       "\\pard x\\par\\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell\\pard"
       "\\par}",
       "x"},
      {"paragraphs in a cell, page break ignored there",
       "\\pard x\\par\\trowd\\cellx1000\\pard\\intbl A\\par B\\page C\\cell"
       "\\row\\pard z\\par}",
       "x\r\nA\r\nBC\r\nz"},
      {"cells past the row's definitions are dropped",
       "\\pard x\\par\\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell C\\cell"
       "\\row\\pard y\\par}",
       "x\r\nA\r\ny"},
      {"a merged cell is dropped when empty, kept when not",
       "\\pard x\\par\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl "
       "A\\cell\\cell\\row\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx300"
       "0"
       "\\pard\\intbl A\\cell B\\cell C\\cell\\row\\pard y\\par}",
       "x\r\nA\r\nA\r\nB\r\nC\r\ny"},
      {"cell and row outside a table", "\\pard a\\cell b\\row c\\par}",
       "ab\r\nc"},
      {"fields give their result",
       "\\pard go {\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.org\"}"
       "{\\fldrslt a@b.org}} {\\field{\\fldinst X}{\\fldrslt R\\par S}}\\par}",
       "go a@b.org R\r\nS"},
      {"hidden and tracked text stay",
       "\\pard {\\v hidden} {\\deleted gone}{\\revised new}\\par}",
       "hidden gonenew"},
      {"special characters",
       "\\pard a\\~b\\-c\\_d\\emdash e\\endash f\\bullet "
       "g\\lquote\\rquote\\ldblquote\\rdblquote h\\enspace i\\emspace "
       "j\\qmspace k\\zwj l\\zwnj m\\ltrmark n\\rtlmark o\\par}",
       "a\u00A0b\u00ADc\u2011d\u2014e\u2013f\u2022g\u2018\u2019\u201C\u201D"
       "hijklmno"},
      {"escaped characters", "\\pard a\\\\b\\{c\\}d\\par}", "a\\b{c}d"},
      {"list numbers are not text",
       "\\pard {\\listtext 1.\\tab}first\\par{\\pntext\\f0 2.\\tab}second"
       "\\par{\\*\\pn\\pnlvlblt{\\pntxtb X}}third\\par}",
       "first\r\nsecond\r\nthird"},
      {"unicode and its skip count",
       "\\pard \\uc1 a\\u8364?b\\uc2 \\u1046 xyc{\\uc0\\u1047}d\\u-3913?e"
       "\\par}",
       "a\u20ACb\u0416c\u0417d\uF0B7"},
      {"a control word is not skipped", "\\pard a\\u20320\\u22909 b\\par}",
       "a\u4F60\u597D"},
      {"surrogate pairs", "\\pard a\\u55357?\\u56832?b\\par}", "a\U0001F600b"},
      {"both the ANSI and the Unicode text of \\upr",
       "\\pard {\\upr{caf\\'e9}{\\*\\ud{caf\\u233?}}}\\par}",
       "caf\u00E9caf\u00E9"},
      {"code page of the font and the document",
       "\\pard \\f1 \\'c0\\'c1 \\f0 \\'c0\\ansicpg1251 \\'c0\\par}",
       "\u0410\u0411 \u00C0\u0410"},
      {"symbol font characters go to the private-use area",
       "\\pard \\f2 \\'b7 x\\f0\\par}", "\uF0B7\uF020\uF078"},
      {"control characters", "\\pard a\\'0d\\'0ab\\'09c\\u11?d\\par}",
       "a\r\n\r\nb\tcd"},
      {"comments, headers, footers, shapes are not body text",
       "{\\header \\pard head\\par}{\\footer \\pard foot\\par}\\pard text"
       "{\\*\\atnid X}\\chatn{\\*\\annotation{\\*\\atnref 1}\\pard note}"
       "a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard "
       "box\\par}}{\\shprslt{\\*\\do{\\dptxbxtext\\pard fallback\\par}}}}b"
       "\\par}",
       "textab"},
      {"unknown destinations: starred ones are skipped",
       "\\pard a{\\*\\foo hidden}{\\bar visible}{\\tc toc}{\\xe index}b\\par}",
       "avisibleb"},
      {"binary data", "\\pard a\\bin3 xyzb\\par}", "ab"},
      {"object result",
       "\\pard a{\\object{\\*\\objdata 0102}{\\result{\\pard "
       "res}}}b\\par}",
       "aresb"},
      {"note anchors: footnotes numbered, endnotes in roman",
       "\\pard a{\\footnote\\ftnalt \\pard end}b{\\super\\chftn}{\\footnote"
       "\\pard \\chftn x}c\\chftn d\\chpgn\\par}",
       "aib1cd1"},
      {"framed paragraphs are not body text",
       "\\pard a\\par\\pard\\posx100\\posy100\\absw2000 framed "
       "x@y.com\\par\\pard\\pvpara\\phmrg\\posxc\\absw3000 f2\\par\\pard "
       "body\\par}",
       "a\r\nbody"},
      {"text after the document is not part of it", "\\pard a\\par}extra", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases are passed as bytes with no file name, so the reader must recognize RTF by its
    // content here.
    ReadResult result = ReadDocumentBytes(head + c.body);
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    EXPECT_EQ(result.text, c.expected);
  }
}

// Nested cells must come out as paragraphs of the outer cell, and the \nonesttables fallback must
// add no text. Neither note body appears in the expected text, only the marks at the anchors.
TEST(ReaderRtf, NestedTablesAndCustomNoteMarks) {
  // The shapes LibreOffice writes: nested rows in \nesttableprops with a
  // \nonesttables fallback, and a custom mark as the note's first text.
  std::string doc =
      "{\\rtf1\\ansi "
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\par\\pard\\intbl\\itap2 "
      "n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx900"
      "\\cellx1800\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\cell\\pard"
      "\\intbl B1\\cell\\row\\pard after{\\super *{\\*\\footnote *\\pard "
      "body}}{\\super \\chftn{\\*\\footnote \\chftn\\pard body}}\\par}";
  ReadResult result = ReadDocumentBytes(doc);
  ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
  EXPECT_EQ(result.text, "A1\r\nn1\r\nn2\r\n\r\nB1\r\nafter**1");
}

// The file is named .txt but holds RTF. The expected text shows it parsed as RTF: the braces and
// \b don't appear.
TEST(ReaderRtf, KnownByContentNotByName) {
  fs::path file = fs::path(::testing::TempDir()) / "reader_rtf_letter.txt";
  std::ofstream(file, std::ios::binary)
      << "{\\rtf1\\ansi Dear {\\b Ann} ann@example.org\\par}";
  ReadResult result = ReadDocumentText(file.string());
  ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
  EXPECT_EQ(result.text, "Dear Ann ann@example.org");
  fs::remove(file);
}

// Input that nests too deep, or that outgrows the text limit, is refused with no text. Input that
// is cut short or malformed gives kOk with the text read up to the point where it breaks.
TEST(ReaderRtf, BadInputIsRefusedOrReadAsFarAsItGoes) {
  // 600 nested groups inside the document group. A refusal that names the nesting is expected, not
  // the text "a".
  std::string deep =
      "{\\rtf1 " + std::string(600, '{') + "a" + std::string(600, '}') + "}";
  ReadResult result = ReadDocumentBytes(deep);
  EXPECT_EQ(result.status, ReadStatus::kTooLarge);
  EXPECT_NE(result.description.find("nests"), std::string::npos);

  // Only the text limit is lowered: 5000 letters of body text exceed the 1000-byte limit.
  ReadLimits small;
  small.max_text_bytes = 1000;
  result = ReadDocumentBytes("{\\rtf1 " + std::string(5000, 'x') + "}", small);
  EXPECT_EQ(result.status, ReadStatus::kTooLarge);
  // A refusal carries no partial text.
  EXPECT_TRUE(result.text.empty());

  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"cut short", "{\\rtf1\\ansi a@example.com\\par b{\\b c",
       "a@example.com\r\nbc"},
      {"cut in a control word", "{\\rtf1 a\\u", "a"},
      {"cut in an escape", "{\\rtf1 a\\'4", "a"},
      {"a huge \\bin", "{\\rtf1 a\\bin99999999999 b}", "a"},
      {"a stray closing brace", "{\\rtf1 a}}b}", "a"},
      {"just the signature", "{\\rtf", ""},
      {"a huge \\uc", "{\\rtf1\\uc99999 \\u65 bcdef}", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    result = ReadDocumentBytes(c.bytes);
    EXPECT_EQ(result.status, ReadStatus::kOk) << result.description;
    EXPECT_EQ(result.text, c.expected);
  }
}

}  // namespace
}  // namespace quill::office
