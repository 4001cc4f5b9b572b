/*
 * Tests the document reader on zipped and flat OpenDocument text, plain text in several encodings,
 * hostile packages, and paths that can't be read. Each case expects either the exact text, with
 * paragraphs joined by CR LF, or a status with a one-line description and no text. MakeZip builds
 * packages in memory that no office suite would write. Content and Flat wrap an XML body as a
 * package's content part or as a single flat document, with an optional prolog for DTD
 * declarations. ReadLimits are lowered in some cases so that a limit is reached with small inputs.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "office/document_reader.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

// Holds table_first.odt, table_first.fodt and password.odt, which the tests below read.
const fs::path kFixtures = fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/office";
const fs::path kCorpus = QUILL_CORPUS_DIR;

using ::quill::testing::ReadFile;

// A zip built in memory, for hostile packages no office suite would write.
std::string MakeZip(
    const std::vector<std::pair<std::string, std::string>>& members) {
  // The error record is shared by the source and the archive calls and is released at the end.
  zip_error_t error;
  zip_error_init(&error);
  // An empty, growable memory source. With ZIP_TRUNCATE, the archive written into it starts empty.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // zip_close frees the archive's source, so an extra reference is taken here to keep the buffer
  // alive for reading back the written bytes.
  zip_source_keep(buffer);
  for (const auto& [name, data] : members) {
    // The member data must stay valid until zip_close writes the archive. It does, because
    // `members` outlives the whole function.
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    // ZIP_FL_OVERWRITE makes a later member with a duplicate name replace the earlier one instead
    // of failing.
    zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  // Writing happens here, into `buffer`.
  zip_close(zip);
  std::string bytes;
  // The buffer is reopened for reading, and its size is found by seeking to the end.
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  // Drops the reference taken by zip_source_keep.
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// Declares the office, text and table prefixes that the test bodies use.
constexpr const char* kOfficeNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"";

// The prolog goes between the XML declaration and the root element, so a DOCTYPE with entity
// declarations can be placed there.
std::string Content(const std::string& body, const std::string& prolog = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog +
         "<office:document-content " + kOfficeNs +
         "><office:body><office:text>" + body +
         "</office:text></office:body></office:document-content>";
}

// The same body as Content, but under an office:document root, giving a single-file document with
// no zip around it.
std::string Flat(const std::string& body, const std::string& prolog = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog +
         "<office:document " + std::string(kOfficeNs) +
         "><office:body><office:text>" + body +
         "</office:text></office:body></office:document>";
}

// The zipped and the flat fixture must give the same text. Each table cell becomes its own
// paragraph.
TEST(Reader, ContactListThatOpensWithATableKeepsTheTable) {
  // The suite leaves a leading table out of the text; we keep it.
  const std::string kExpected =
      "Name\r\nE-mail\r\nAda Lovelace\r\nada@example.org\r\nAlan Turing\r\n"
      "alan.turing@example.net\r\nQuestions: office@example.com";
  for (const char* name : {"table_first.odt", "table_first.fodt"}) {
    SCOPED_TRACE(name);
    ReadResult result = ReadDocumentText((kFixtures / name).string());
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, kExpected);
  }
}

// Text shapes the corpus does not show; each answer was checked against
// LibreOffice 7.4 with the same input.
TEST(Reader, TablesComeOutAsTheSuiteBuildsThem) {
  // A one-row, one-cell table row, used as the table body in the first case.
  const std::string kRow =
      "<table:table-row><table:table-cell><text:p>x</text:p>"
      "</table:table-cell></table:table-row>";
  struct Case {
    const char* what;
    std::string body;
    std::string text;
  } cases[] = {
      {"a table last in the body is followed by an empty paragraph",
       "<text:p>Intro</text:p><table:table><table:table-column/>" + kRow +
           "</table:table>",
       "Intro\r\nx\r\n"},
      {"a repeated row counts once",
       "<text:p>Intro</text:p><table:table><table:table-column/>"
       "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell>"
       "<text:p>x</text:p></table:table-cell></table:table-row></table:table>"
       "<text:p>after</text:p>",
       "Intro\r\nx\r\nafter"},
      {"a repeated cell is repeated, up to the declared columns",
       "<text:p>Intro</text:p><table:table>"
       "<table:table-column table:number-columns-repeated=\"2\"/>"
       "<table:table-row><table:table-cell table:number-columns-repeated=\"5\">"
       "<text:p>x</text:p></table:table-cell></table:table-row></table:table>"
       "<text:p>after</text:p>",
       "Intro\r\nx\r\nx\r\nafter"},
      {"a cell past the declared columns is dropped",
       "<text:p>Intro</text:p><table:table><table:table-column/>"
       "<table:table-row><table:table-cell><text:p>x</text:p></"
       "table:table-cell>"
       "<table:table-cell><text:p>y</text:p></table:table-cell></"
       "table:table-row>"
       "</table:table><text:p>after</text:p>",
       "Intro\r\nx\r\nafter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bodies are read as flat documents, so these cases don't depend on zip handling.
    ReadResult result = ReadDocumentBytes(Flat(c.body));
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, c.text);
  }
}

// Each case is read from bytes and then from a file, and both must give the same text. A final
// line end opens no empty paragraph: "a\nb\n" gives "a" and "b" joined by a single CR LF.
TEST(Reader, PlainTextOpensLineByLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"LF, the last line end opens no paragraph", "a\nb\n", "a\r\nb"},
      {"CR LF", "a\r\nb", "a\r\nb"},
      {"CR, and an empty line before the last line end", "x\rb\r\n\r\n",
       "x\r\nb\r\n"},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 one@example.com\n",
       "caf\xC3\xA9 one@example.com"},
      {"not UTF-8 reads as Windows-1252", "caf\xE9 \x80\n",
       "caf\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-16 with a byte-order mark", std::string("\xFF\xFEh\0i\0\n\0", 8),
       "hi"},
      {"text that starts with < but is no XML", "<a@example.com>\n",
       "<a@example.com>"},
      {"UTF-16 little-endian without a mark",
       std::string("h\0i\0 \0a\0@\0b\0.\0c\0o\0\xE9\0\r\0\n\0x\0", 26),
       "hi a@b.co\xC3\xA9\r\nx"},
      {"UTF-16 big-endian without a mark",
       std::string("\0h\0i\0\n\0<\0a\0@\0b\0.\0c\0o\0>", 22), "hi\r\n<a@b.co>"},
      {"lone CR and LF mixed with CR LF", "a\r\rb\nc\r\nd\n\n",
       "a\r\n\r\nb\r\nc\r\nd\r\n"},
  };
  // One path is reused for every case. ofstream truncates, so each write replaces the previous
  // case's bytes.
  fs::path file = fs::path(::testing::TempDir()) / "reader_test_plain.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentBytes(c.bytes);
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, c.text);
    // From a file the text is made in the buffer the file was read into.
    std::ofstream(file, std::ios::binary) << c.bytes;
    result = ReadDocumentText(file.string());
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, c.text);
  }
  fs::remove(file);
}

// Each case must give its status and a description on one line that contains the given words, with
// no text at all.
TEST(Reader, BadInputGetsAClearStatus) {
  std::string junk;
  // 4096 bytes made from i * 7 cut down to a char. The case expects them to be recognized as no
  // format.
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>(i * 7));
  std::string package = ReadFile(kFixtures / "table_first.odt");
  ASSERT_FALSE(package.empty());
  std::string damaged = package;
  // Garble the compressed text: inflating or the checksum must fail.
  std::size_t content = damaged.find("content.xml");
  ASSERT_NE(content, std::string::npos);
  for (std::size_t i = content + 40; i < content + 400; ++i) damaged[i] ^= 0x5A;
  // Three levels, each ten of the level before: &c; would expand to 10 * 10 * 10 = 1000 copies of
  // a's ten letters, 10,000 characters. The expected status is a refusal that names entities, not
  // an expansion.
  std::string laughs =
      "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
  // An external entity that names a local file. It must be refused like the expanding one, with a
  // description that names entities.
  std::string outside_file =
      "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>";
  std::string deep;
  // 600 nested spans that are never closed. The depth limit must be reached before the unclosed
  // end matters.
  for (int i = 0; i < 600; ++i) deep += "<text:span>";
  // 3 << 20 bytes of spaces, three times the 1 << 20 part limit in `small`, so inflating the part
  // must stop at that limit even though it compresses to very little.
  std::string spaces(3 << 20, ' ');
  // Sixteen tracked deletions of a cell repeated 1,000 times: 1.6 MB kept.
  std::string deletions = "<text:tracked-changes>";
  // 16 * 1000 * 100 = 1,600,000 bytes, which passes the 1,048,576-byte text limit only when the
  // regions are counted together. One region alone is 100,000 bytes.
  for (int i = 0; i < 16; ++i) {
    deletions += "<text:changed-region text:id=\"ct" + std::to_string(i) +
                 "\"><text:deletion><table:table><table:table-row>"
                 "<table:table-cell table:number-columns-repeated=\"1000\">"
                 "<text:p>" +
                 std::string(100, 'x') +
                 "</text:p></table:table-cell></table:table-row></table:table>"
                 "</text:deletion></text:changed-region>";
  }
  deletions += "</text:tracked-changes><text:p>a@example.com</text:p>";
  std::string deep_manifest =
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
      "xmlns:manifest:1.0\">";
  // 600 nested manifest entries, ending with encryption-data. The expected status is the nesting
  // refusal, not kEncrypted.
  for (int i = 0; i < 600; ++i) deep_manifest += "<manifest:file-entry>";
  deep_manifest += "<manifest:encryption-data/>";
  // A '<' followed by 2 << 20 bytes, so it looks like XML at first. The expected refusal is on the
  // text limit, not a parse error.
  std::string not_xml = "<" + std::string(2 << 20, '\x80');
  // Only the cases that name `small` use it. All others get the default limits through the `= {}`
  // member.
  ReadLimits small;
  small.max_part_bytes = 1 << 20;
  small.max_text_bytes = 1 << 20;

  struct Case {
    const char* what;
    std::string bytes;
    ReadStatus status;
    std::string description_has;
    ReadLimits limits = {};
  } cases[] = {
      {"binary junk", junk, ReadStatus::kNotADocument, "not a document"},
      {"truncated zip", package.substr(0, package.size() / 2),
       ReadStatus::kCorrupt, "damaged"},
      {"corrupt zip member", damaged, ReadStatus::kCorrupt, "damaged"},
      {"password-protected", ReadFile(kFixtures / "password.odt"),
       ReadStatus::kEncrypted, "password-protected"},
      {"entity bomb",
       MakeZip({{"content.xml", Content("<text:p>&c;</text:p>", laughs)}}),
       ReadStatus::kCorrupt, "entities"},
      {"external entity",
       MakeZip(
           {{"content.xml", Content("<text:p>&x;</text:p>", outside_file)}}),
       ReadStatus::kCorrupt, "entities"},
      {"nesting too deep", MakeZip({{"content.xml", Content(deep)}}),
       ReadStatus::kTooLarge, "nested"},
      {"zip bomb",
       MakeZip({{"content.xml", Content("<text:p>" + spaces + "</text:p>")}}),
       ReadStatus::kTooLarge, "unpacks", small},
      {"huge space count",
       MakeZip({{"content.xml",
                 Content("<text:p><text:s text:c=\"4000000000\"/></text:p>")}}),
       ReadStatus::kTooLarge, "text is larger", small},
      {"zip without a text part", MakeZip({{"notes.txt", "a@example.com"}}),
       ReadStatus::kNotADocument, "no content.xml"},
      {"spreadsheet",
       MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml", Content("")}}),
       ReadStatus::kUnsupported, "LibreOffice"},
      {"damaged Word binary",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + junk,
       ReadStatus::kCorrupt, "damaged"},
      {"XML that is not a document", "<?xml version=\"1.0\"?><note/>",
       ReadStatus::kUnsupported, "LibreOffice"},
      {"damaged flat document", Flat("<text:p>cut off").substr(0, 300),
       ReadStatus::kCorrupt, "damaged"},
      {"flat document declaring an entity",
       Flat("<text:p>&x;</text:p>", outside_file), ReadStatus::kCorrupt,
       "entities"},
      {"tracked deletions together past the text limit", Flat(deletions),
       ReadStatus::kTooLarge, "text is larger", small},
      {"manifest nested too deep",
       MakeZip({{"META-INF/manifest.xml", deep_manifest},
                {"content.xml", Content("<text:p>a@example.com</text:p>")}}),
       ReadStatus::kTooLarge, "nested"},
      {"not XML after all, past the text limit", not_xml, ReadStatus::kTooLarge,
       "text is larger", small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentBytes(c.bytes, c.limits);
    EXPECT_EQ(result.status, c.status) << result.description;
    EXPECT_NE(result.description.find(c.description_has), std::string::npos)
        << result.description;
    // Descriptions must stay on a single line.
    EXPECT_EQ(result.description.find('\n'), std::string::npos);
    EXPECT_TRUE(result.text.empty());
  }
}

// The 8 << 20-byte values in both parts must not stop the read. The manifest's value ends in
// "encryption-data" inside an attribute, and the document must still read as not encrypted.
TEST(Reader, HugeAttributeReadsInLinearTime) {
  // One attribute spanning many pieces of the inflated part: the parser must
  // not rescan it from the start at every piece.
  std::string value(8 << 20, 'v');
  std::string package = MakeZip(
      {{"META-INF/manifest.xml",
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
        "xmlns:manifest:1.0\" manifest:x=\"" +
            value + "encryption-data\"/>"},
       {"content.xml", Content("<text:p text:style-name=\"" + value +
                               "\">a@example.com</text:p>")}});
  ReadResult result = ReadDocumentBytes(package);
  ASSERT_TRUE(result) << result.description;
  EXPECT_EQ(result.text, "a@example.com");
}

// Path failures get their own statuses. The description is empty exactly when the status is kOk,
// and no case gives text.
TEST(Reader, FilesThatCannotBeReadGetAClearStatus) {
  fs::path folder = fs::path(::testing::TempDir()) / "reader_test_folder";
  fs::create_directories(folder);
  fs::path empty = folder / "empty.odt";
  // A zero-byte file with an .odt name. The expected result is an empty document, not an error.
  std::ofstream(empty).close();
  ReadLimits tiny;
  // 100 bytes is below the fixture's size, so the file limit is reached before the content is
  // looked at.
  tiny.max_file_bytes = 100;

  struct Case {
    const char* what;
    std::string path;
    ReadStatus status;
    ReadLimits limits = {};
  } cases[] = {
      {"missing", (folder / "missing.odt").string(), ReadStatus::kNotFound},
      {"missing folder on the way", (folder / "no/such.odt").string(),
       ReadStatus::kNotFound},
      {"a folder", folder.string(), ReadStatus::kNotAFile},
      {"too large", (kFixtures / "table_first.odt").string(),
       ReadStatus::kTooLarge, tiny},
      {"empty file opens as an empty document", empty.string(),
       ReadStatus::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult result = ReadDocumentText(c.path, c.limits);
    EXPECT_EQ(result.status, c.status) << result.description;
    EXPECT_TRUE(result.text.empty());
    EXPECT_EQ(result.description.empty(), c.status == ReadStatus::kOk);
  }
  // Removes the folder and the empty file in it.
  fs::remove_all(folder);
}

TEST(Reader, ReadErrorIsUnreadable) {
  // Tests run as root, so permissions deny nothing; reading this process's
  // own memory file from offset 0 fails with an I/O error instead.
  const std::string kPath = "/proc/self/mem";
  // Skipped on systems without this file.
  if (!fs::exists(kPath)) GTEST_SKIP() << "no " << kPath;
  ReadResult result = ReadDocumentText(kPath);
  EXPECT_EQ(result.status, ReadStatus::kUnreadable) << result.description;
  EXPECT_NE(result.description.find("cannot be read"), std::string::npos);
}

TEST(Reader, CorpusDocumentsTheSuiteCannotLoad) {
  fs::path encrypted = kCorpus / "odftoolkit/PasswordProtected.odt";
  fs::path nasty = kCorpus / "odfpy/nasty.odt";
  // Both corpus files are needed, so the test is skipped when the corpus is absent.
  if (!fs::exists(encrypted) || !fs::exists(nasty)) GTEST_SKIP();
  EXPECT_EQ(ReadDocumentText(encrypted.string()).status,
            ReadStatus::kEncrypted);
  // It declares an external entity; we refuse it, as the suite refuses to
  // load the document.
  EXPECT_EQ(ReadDocumentText(nasty.string()).status, ReadStatus::kCorrupt);
}

}  // namespace
}  // namespace quill::office
