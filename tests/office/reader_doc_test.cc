// The Word binary reader against LibreOffice's text of the same documents
// (the corpus and the fixtures it made), and its refusals of what it cannot
// or must not read.
#include "office/reader_doc.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "extract/extract_email.h"
#include "office/document_reader.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

// Documents() walks this directory only when it exists, so a build without the shared corpus still
// runs on the fixtures alone.
const fs::path kCorpus = QUILL_CORPUS_DIR;
const fs::path kFixtures = fs::path(QUILL_SOURCE_DIR) / "tests" / "fixtures";

// Where our text differs from LibreOffice's on purpose
// (docs/reader-differences.md).
const std::map<std::string, std::string>& KnownDifferences() {
  // Keys are names as Documents() builds them, so "word/table_first.doc" means
  // tests/fixtures/word/table_first.doc. Every entry must still differ from its expected text, and
  // the count of differing documents must equal this map's size, so a stale entry fails the test.
  static const std::map<std::string, std::string> kList = {
      {"word/table_first.doc", "leading table included"},
  };
  return kList;
}

using ::quill::testing::CrLfToLf;
using ::quill::testing::ReadFile;

// A set ignores order and repeats, and it is sorted, which the std::includes check in the text
// test needs.
std::set<std::string> Addresses(const std::string& text) {
  AddressSet found;
  std::vector<std::string> list = ExtractEmailToArray(text, found);
  return {list.begin(), list.end()};
}

// The extension is lowercased first, so "X.DOC" and "x.Dot" count as Word binary names.
bool IsWordBinaryName(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(c));
  return ext == ".doc" || ext == ".dot";
}

// One document to compare. `name` is the key looked up in KnownDifferences(), `expected` is the
// whole expected file read up front, and `lf_only` chooses whether our CR LF text is turned to LF
// before comparing.
struct Document {
  std::string name;
  fs::path path;
  std::string expected;  // in the form our text is compared in
  bool lf_only;          // the corpus text has LF for CR LF
};

// Every Word binary document with LibreOffice's text beside it.
std::vector<Document> Documents() {
  std::vector<Document> documents;
  // Corpus names are relative to kCorpus with forward slashes. Files under _text/ are expected
  // texts, not documents, and a document without a .txt is skipped because the suite gave no text
  // for it.
  if (fs::is_directory(kCorpus)) {
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
      if (!entry.is_regular_file() || !IsWordBinaryName(entry.path())) continue;
      std::string name = fs::relative(entry.path(), kCorpus).generic_string();
      fs::path expected = kCorpus / "_text" / (name + ".txt");
      if (name.starts_with("_text/") || !fs::exists(expected)) continue;
      documents.push_back({name, entry.path(), ReadFile(expected), true});
    }
  }
  // Fixture names get the folder as a prefix, for example "doc/a.doc", and the expected file is
  // "doc/a.doc.txt". Their lf_only is false, so the text is compared exactly in CR LF form.
  for (const char* folder : {"word", "doc"}) {
    if (!fs::is_directory(kFixtures / folder)) continue;
    for (const auto& entry : fs::directory_iterator(kFixtures / folder)) {
      fs::path expected = entry.path().string() + ".txt";
      if (!IsWordBinaryName(entry.path()) || !fs::exists(expected)) continue;
      std::string name =
          std::string(folder) + "/" + entry.path().filename().string();
      documents.push_back({name, entry.path(), ReadFile(expected), false});
    }
  }
  return documents;
}

TEST(ReaderDoc, GivesTheSuitesTextAndAddresses) {
  std::vector<Document> documents = Documents();
  // Requiring at least six documents keeps the test from passing with nothing to compare when both
  // corpus and fixtures are absent.
  ASSERT_GE(documents.size(), 6u);
  std::size_t same = 0;
  std::size_t differing = 0;
  for (const Document& document : documents) {
    SCOPED_TRACE(document.name);
    ReadResult result = ReadDocumentText(document.path.string());
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    // Corpus texts have LF where we write CR LF, so only for them is our text converted before
    // comparing.
    std::string ours = document.lf_only ? CrLfToLf(result.text) : result.text;
    auto reason = KnownDifferences().find(document.name);
    if (reason == KnownDifferences().end()) {
      // Equal text, so equal addresses.
      EXPECT_EQ(ours, document.expected);
      // `same` counts exact matches among the documents that have no known difference; the bool
      // adds 0 or 1.
      same += ours == document.expected;
      continue;
    }
    ++differing;
    EXPECT_NE(ours, document.expected)
        << "no longer differs: " << reason->second;
    if (reason->second == "leading table included") {
      // The suite's text is what follows the table; the table's addresses
      // are ours in addition.
      EXPECT_TRUE(ours.ends_with(document.expected)) << ours;
      // Both texts go through the same extractor, so the check compares addresses as the rest of
      // the program would find them.
      std::set<std::string> theirs = Addresses(document.expected);
      std::set<std::string> more = Addresses(ours);
      EXPECT_TRUE(std::includes(more.begin(), more.end(), theirs.begin(),
                                theirs.end()));
      // The table must add at least one address that the text after it lacks; otherwise the
      // inclusion above holds trivially.
      EXPECT_GT(more.size(), theirs.size());
    }
  }
  // This catches a known difference whose document is no longer found, because then `differing`
  // stays below the map's size.
  EXPECT_EQ(differing, KnownDifferences().size());
  // Integer form of "at least 90 % identical": with 20 documents, same * 10 must reach 180, so at
  // least 18 must match exactly.
  EXPECT_GE(same * 10, documents.size() * 9);
}

// Damaged copies of every document: any status, but an answer.
TEST(ReaderDoc, SurvivesDamagedCopies) {
  // Each document is damaged in two ways, first by truncation and then by scattered bit flips, and
  // every result is accepted as long as a failure says why.
  for (const Document& document : Documents()) {
    SCOPED_TRACE(document.name);
    std::string bytes = ReadFile(document.path);
    // The cuts cover a header-sized prefix, a fixed 600 bytes, a third, a half, and everything but
    // the last byte. substr clamps a cut beyond the size, so small files are read whole at 600.
    for (std::size_t cut : {std::size_t{8}, std::size_t{600}, bytes.size() / 3,
                            bytes.size() / 2, bytes.size() - 1}) {
      ReadResult result =
          ReadDocumentBytes(std::string_view(bytes).substr(0, cut));
      // A successful read of a damaged copy is allowed; only a failure has to carry a description.
      if (!result) {
        EXPECT_FALSE(result.description.empty()) << cut;
      }
    }
    // A fixed seed makes the 40 rounds of flips the same on every run, so a failure can be
    // reproduced.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round) {
      std::string damaged = bytes;
      for (int flip = 0; flip < 8; ++flip) {
        // This is the classic linear congruential step (multiply by 1103515245, add 12345), with
        // wrap-around modulo 2^32.
        seed = seed * 1103515245u + 12345u;
        // The position comes from the bits above the low eight, and the XOR mask from the top byte
        // with its low bit forced on. The mask is therefore never zero, so each flip changes its
        // byte, unless two flips land on the same byte.
        damaged[(seed >> 8) % damaged.size()] ^=
            static_cast<char>(seed >> 24 | 1);
      }
      ReadResult result = ReadDocumentBytes(damaged);
      if (!result) {
        EXPECT_FALSE(result.description.empty()) << round;
      }
    }
  }
}

// --- documents built here, to reach what real ones rarely hold ---------------

void Put16(std::string& s, std::size_t at, std::uint32_t v) {
  // Little-endian: the low byte goes first. Only the low 16 bits of `v` are written.
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
// Two little-endian halves: 0x11223344 becomes bytes 44 33 22 11 at `at` through `at + 3`.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

// The two streams that internal::WordStreamsToText takes; `table` holds the piece table and any
// structures appended by a test.
struct Streams {
  std::string main;
  std::string table;
};

// The text starts at byte 1024 of `main`, clear of the header fields written below, and the single
// piece points here.
constexpr std::size_t kTextAt = 1024;

// A Word 97 WordDocument stream holding `text` in one UTF-16 piece, and its
// 1Table stream with the piece table.
Streams MakeStreams(const std::u16string& text) {
  Streams s;
  // The stream is zero-filled, so every header field not set below reads as zero; the text takes
  // two bytes per UTF-16 unit after kTextAt.
  s.main.assign(kTextAt + text.size() * 2, '\0');
  // The "no header" refusal case clears this value and expects kCorrupt.
  Put16(s.main, 0, 0xA5EC);
  // The "older than Word 6" case lowers this value to 0x60 and expects kUnsupported.
  Put16(s.main, 2, 0xC1);
  Put16(s.main, 0x0A, 0x0200);  // the table is 1Table
  Put16(s.main, 32, 14);        // csw
  Put16(s.main, 62, 22);        // cslw
  // This is the character count of the main text; the "text longer than the pieces" case raises it
  // past what the pieces cover and expects "too short".
  Put32(s.main, 64 + 12, static_cast<std::uint32_t>(text.size()));
  // The (fc, lcb) pairs start at byte 154, eight bytes each. Pair 33 locates the piece table; the
  // other tests use pair 16 for the field list and pair 13 for paragraph property pages.
  Put16(s.main, 152, 93);  // pairs of (fc, lcb)
  // The piece table is at offset 0 of the table stream and is 21 bytes long, matching `s.table`
  // below.
  Put32(s.main, 154 + 33 * 8, 0);
  Put32(s.main, 154 + 33 * 8 + 4, 21);
  // The units are stored little-endian, byte for byte as given, so lone surrogates reach the
  // reader unchanged.
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put16(s.main, kTextAt + i * 2, text[i]);
  }
  s.table.assign(21, '\0');
  // The block starts with a byte 2, then a 32-bit length of what follows. The "pieces repeating"
  // case builds the same layout.
  s.table[0] = 2;
  // 16 = two 4-byte character positions plus one 8-byte piece descriptor; 1 + 4 + 16 gives the 21
  // bytes.
  Put32(s.table, 1, 16);
  Put32(s.table, 5, 0);
  // The positions run from 0 to text.size(): one piece covers the whole text. For u"ab\r", that is
  // 0 and 3.
  Put32(s.table, 9, static_cast<std::uint32_t>(text.size()));
  // The descriptor starts at byte 13, and its file offset sits two bytes into it, at 15. The
  // "piece outside the stream" case moves this offset far past `main`.
  Put32(s.table, 15, kTextAt);
  return s;
}

ReadResult Read(const Streams& s, const ReadLimits& limits = {}) {
  // The second stream argument is passed empty; every document built here has only the main and
  // table streams.
  return internal::WordStreamsToText(s.main, {}, s.table, limits);
}

TEST(ReaderDoc, SpecialCharactersAsTheSuiteGivesThem) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string expected;
  };
  // Each case gives UTF-16 units and the text the suite shows. A final paragraph mark adds
  // nothing, and marks between paragraphs become CR LF.
  const Case cases[] = {
      {"paragraphs and a line break",
       u"Ann\x0B"
       u"ann@example.org\rBob\r",
       "Ann\nann@example.org\r\nBob"},
      {"field result, not its code",
       u"\x13 HYPERLINK \"mailto:a@example.org\" \x14"
       u"a@example.org\x15!\r",
       "a@example.org!"},
      {"nested field in the code",
       u"\x13 IF \x13 REF x \x14"
       u"1\x15 = 1 \x14yes\x15\r",
       "yes"},
      {"fields the suite shows empty",
       u"\x13 SET x \"v\" \x14v\x15\x13 ASK y \"q?\" \x14"
       u"a\x15"
       u"\x13 REF missing \\h \x14r\x15"
       u"\x13 REF __RefHeading__12_345 \\h \x14h\x15!\r",
       "!"},
      {"field without result",
       u"a\x13 XE \"entry\" \x15"
       u"b\r",
       "ab"},
      {"symbol field", u"\x13 SYMBOL 183 \\f \"Symbol\" \\s 10 \x15\tItem\r",
       "\u00B7\tItem"},
      {"hyphens, anchors and marks",
       u"a\x1E"
       u"b\x1F"
       u"c\x01\x08\x05"
       u"d\x0C"
       u"e\r",
       "a\u2011b\u00ADcd\r\ne"},
      {"page break before a paragraph",
       u"a\r\x0C"
       u"b\r",
       "a\r\nb"},
      {"footnote anchors numbered", u"a\x02 b\x02\r", "a1 b2"},
      {"cells and rows without properties",
       u"a\x07"
       u"b\x07\x07"
       u"c\r",
       "a\r\nb\r\nc"},
      {"surrogate pairs and a lone one", u"\xD83D\xDE00 \xD800x\r",
       "\U0001F600 \uFFFDx"},
  };
  // Each case is a new pair of streams, so nothing from one case carries over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = Read(MakeStreams(c.text));
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    EXPECT_EQ(result.text, c.expected);
  }
}

TEST(ReaderDoc, AStrayFieldMarkHidesNothing) {
  // The field list names the second field start only; the first is stray.
  Streams s = MakeStreams(
      u"a\x13"
      u"b\x13"
      u"code\x14"
      u"d\x15\r");
  // Field positions: four 4-byte character positions, then three 2-byte entries left zero, one per
  // field mark.
  std::string plc(4 * 4 + 3 * 2, '\0');
  for (std::uint32_t i = 0; i < 3; ++i) {
    // The positions are 3, 8 and 10: the second \x13, the \x14 and the \x15. In
    // "a\x13b\x13code\x14d\x15\r", these are units 3, 8 and 10, so the \x13 at 1 is not listed.
    Put32(plc, i * 4, std::uint32_t{3} + (i == 0 ? 0 : i == 1 ? 5 : 7));
  }
  // The last position is 12, the length of the text.
  Put32(plc, 12, 12);
  // Pair 16 points at the list's offset, which is the table stream's current size (21), because
  // the list is appended right after the piece table.
  Put32(s.main, 154 + 16 * 8, static_cast<std::uint32_t>(s.table.size()));
  Put32(s.main, 154 + 16 * 8 + 4, static_cast<std::uint32_t>(plc.size()));
  s.table += plc;
  ReadResult result = Read(s);
  ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
  EXPECT_EQ(result.text, "abd");
}

TEST(ReaderDoc, RowEndsFromPropertiesKeptInTheDataStream) {
  // Two cells and the row's end, whose properties are too large for their
  // page: the page holds only where they are in the Data stream.
  Streams s = MakeStreams(
      u"a\x07"
      u"b\x07\x07"
      u"c\r");
  // The property page goes at 2048, that is 512-byte page number 4, past the text that ends at
  // byte 1038.
  const std::size_t page_at = 4 * 512;
  s.main.resize(page_at + 512, '\0');
  std::string page(512, '\0');
  // Three runs in stream offsets: "a\x07b\x07" in 1024 to 1032, the lone row-end \x07 in 1032 to
  // 1034, and "c\r" in 1034 to 1038.
  const std::uint32_t fcs[] = {kTextAt, kTextAt + 8, kTextAt + 10,
                               kTextAt + 14};
  for (std::size_t i = 0; i < 4; ++i) Put32(page, i * 4, fcs[i]);
  // This is the second run's entry, 13 bytes after the first, which starts right after the four
  // offsets. 0x80 points at byte 0x100, in units of two bytes; the first and third runs keep
  // offset 0.
  page[16 + 13] = static_cast<char>(0x80);  // the row end's properties
  page[0x100] = 5;                          // 9 bytes: istd, one sprm
  Put16(page, 0x103, 0x6646);               // at offset 0 of the Data stream
  // The last byte of the page holds the run count, 3 here.
  page[511] = 3;
  s.main.replace(page_at, 512, page);
  // The table of pages: the stream offsets 1024 and 1038 bound one page, and its page number is 4,
  // the page written above.
  std::string bin(12, '\0');
  Put32(bin, 0, kTextAt);
  Put32(bin, 4, kTextAt + 14);
  Put32(bin, 8, 4);
  // Pair 13 points at the table of pages, appended after the piece table as in the stray-field
  // test.
  Put32(s.main, 154 + 13 * 8, static_cast<std::uint32_t>(s.table.size()));
  Put32(s.main, 154 + 13 * 8 + 4, 12);
  s.table += bin;
  // The reader asks for the Data stream by offset; only offset 0, the one named in the page, gives
  // properties here.
  internal::DataReader data = [](std::uint32_t offset) {
    // In a table, and the row's end.
    return offset == 0 ? std::string("\x16\x24\x01\x17\x24\x01", 6)
                       : std::string();
  };
  ReadResult result =
      internal::WordStreamsToText(s.main, {}, s.table, {}, data);
  ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
  EXPECT_EQ(result.text, "a\r\nb\r\nc");
  // With no Data stream the row-end properties stay unknown, so the row-end \x07 is read like a
  // cell end and yields an extra empty line.
  result = internal::WordStreamsToText(s.main, {}, s.table, {});
  EXPECT_EQ(result.text, "a\r\nb\r\n\r\nc") << "without the Data stream";
}

TEST(ReaderDoc, RefusesDamagedAndProtectedStreams) {
  Streams good = MakeStreams(u"a@example.org\r");
  // The unchanged streams must read, so each refusal below comes from its one change alone.
  ASSERT_TRUE(Read(good));

  struct Case {
    const char* what;
    Streams streams;
    ReadStatus status;
    const char* description_has;
    ReadLimits limits = {};
  };
  std::vector<Case> cases;
  // `with` copies `good` and applies one change, so the cases never alter each other.
  auto with = [&](auto change) {
    Streams s = good;
    change(s);
    return s;
  };
  cases.push_back({"no header", with([](Streams& s) { Put16(s.main, 0, 0); }),
                   ReadStatus::kCorrupt, "damaged"});
  cases.push_back({"encrypted",
                   with([](Streams& s) { Put16(s.main, 0x0A, 0x0300); }),
                   ReadStatus::kEncrypted, "password-protected"});
  cases.push_back({"older than Word 6",
                   with([](Streams& s) { Put16(s.main, 2, 0x60); }),
                   ReadStatus::kUnsupported, "LibreOffice"});
  cases.push_back({"no table stream", with([](Streams& s) { s.table.clear(); }),
                   ReadStatus::kCorrupt, "1Table"});
  cases.push_back({"piece outside the stream",
                   with([](Streams& s) { Put32(s.table, 15, 0x7FFFFFF0); }),
                   ReadStatus::kCorrupt, "outside"});
  cases.push_back({"piece table cut short",
                   with([](Streams& s) { Put32(s.table, 1, 400); }),
                   ReadStatus::kCorrupt, "truncated"});
  cases.push_back({"text longer than the pieces",
                   with([](Streams& s) { Put32(s.main, 64 + 12, 99); }),
                   ReadStatus::kCorrupt, "too short"});
  // Every piece maps to the same 14 characters at kTextAt, so a small stream would claim 560000
  // characters; the reader must refuse it as "repeats" rather than expand it.
  cases.push_back({"pieces repeating the same text", with([](Streams& s) {
                     // 40000 pieces over the same 14 characters.
                     const std::uint32_t n = 40000;
                     // Table size: 5 header bytes, 40001 positions of 4 bytes and 40000
                     // descriptors of 8 bytes, 480009 in all. Pair 33's length is updated to match
                     // further down.
                     s.table.assign(5 + (n + 1) * 4 + n * 8, '\0');
                     s.table[0] = 2;
                     Put32(s.table, 1, (n + 1) * 4 + n * 8);
                     for (std::uint32_t i = 0; i <= n; ++i) {
                       Put32(s.table, 5 + i * 4, i * 14);
                     }
                     for (std::uint32_t i = 0; i < n; ++i) {
                       Put32(s.table, 5 + (n + 1) * 4 + i * 8 + 2, kTextAt);
                     }
                     Put32(s.main, 64 + 12, n * 14);
                     Put32(s.main, 154 + 33 * 8 + 4,
                           static_cast<std::uint32_t>(s.table.size()));
                   }),
                   ReadStatus::kCorrupt, "repeats"});
  // A 4-byte text limit is below the 14 characters of `good`, so the same streams must now give
  // kTooLarge.
  ReadLimits tiny;
  tiny.max_text_bytes = 4;
  cases.push_back(
      {"text over the limit", good, ReadStatus::kTooLarge, "limit", tiny});
  // Each refusal must also return no text, so a caller never gets partial output with an error
  // status.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = Read(c.streams, c.limits);
    EXPECT_EQ(result.status, c.status) << result.description;
    EXPECT_NE(result.description.find(c.description_has), std::string::npos)
        << result.description;
    EXPECT_TRUE(result.text.empty());
  }
}

// An OLE2 compound file with the given streams, written by libgsf.
std::string CompoundFile(const std::map<std::string, std::string>& streams) {
  // A libgsf memory output receives the container; the compound-file writer holds its own
  // reference to it.
  GsfOutput* memory = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(memory);
  for (const auto& [name, bytes] : streams) {
    GsfOutput* child = gsf_outfile_new_child(ole, name.c_str(), FALSE);
    gsf_output_write(child, bytes.size(),
                     reinterpret_cast<const guint8*>(bytes.data()));
    // Each stream is closed and released before the next is made; the container is complete only
    // once the outfile itself is closed, so the bytes are taken after that.
    gsf_output_close(child);
    g_object_unref(child);
  }
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  // The bytes belong to `memory`, so they are copied into the string before the last reference is
  // dropped.
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
  std::string bytes(reinterpret_cast<const char*>(data),
                    static_cast<std::size_t>(gsf_output_size(memory)));
  g_object_unref(memory);
  return bytes;
}

TEST(ReaderDoc, TellsWhatACompoundFileIs) {
  // Read by content alone: ReadDocumentBytes gets no name, so the compound file must be recognised
  // from its streams.
  Streams word = MakeStreams(u"Write to a@example.org\r");
  ReadResult text = ReadDocumentBytes(
      CompoundFile({{"WordDocument", word.main}, {"1Table", word.table}}));
  ASSERT_EQ(text.status, ReadStatus::kOk) << text.description;
  EXPECT_EQ(text.text, "Write to a@example.org");

  struct Case {
    const char* what;
    std::string bytes;
    ReadStatus status;
    const char* description_has;
  };
  // Each case checks the status and a phrase of the message, separating password protection, other
  // formats, a Word stream without its table, and a container that is not readable at all.
  const Case cases[] = {
      {"Word with a password, stored by LibreOffice",
       ReadFile(kFixtures / "doc" / "text_password.doc"),
       ReadStatus::kEncrypted, "The document is password-protected."},
      {"encrypted OOXML package",
       CompoundFile({{"EncryptionInfo", std::string(8, '\4')},
                     {"EncryptedPackage", std::string(64, 'x')}}),
       ReadStatus::kEncrypted, "The document is password-protected."},
      {"spreadsheet", CompoundFile({{"Workbook", std::string(64, '\0')}}),
       ReadStatus::kUnsupported, "spreadsheet"},
      {"something else", CompoundFile({{"Contents", "x"}}),
       ReadStatus::kUnsupported, "not a Word document"},
      {"Word without its table stream",
       CompoundFile({{"WordDocument", word.main}}), ReadStatus::kCorrupt,
       "1Table"},
      {"damaged container",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
           std::string(600, 'x'),
       ReadStatus::kCorrupt, "damaged"},
  };
  // Unlike the refusal test above, text is not checked here; only the status and the description
  // are.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentBytes(c.bytes);
    EXPECT_EQ(result.status, c.status) << result.description;
    EXPECT_NE(result.description.find(c.description_has), std::string::npos)
        << result.description;
  }
}

}  // namespace
}  // namespace quill::office
