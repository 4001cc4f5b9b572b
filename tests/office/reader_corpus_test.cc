// Every Writer document of the shared corpus must give exactly the text
// LibreOffice gave for it (_text/<folder>/<name>.txt, paragraphs joined by LF
// there, by CR LF here), apart from the differences we defend in
// docs/reader-differences.md, listed below with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "office/document_reader.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = QUILL_CORPUS_DIR;

// The corpus text comes from LibreOffice; these documents differ on purpose.
const std::map<std::string, std::string>& DefendedDifferences() {
  static const std::map<std::string, std::string> kList = {
      {"odfpy/simpletable.odt", "leading table included"},
      {"odftoolkit/listsInTable.odt", "leading table included"},
      {"odftoolkit/mergedCells.odt", "leading table included"},
      {"pandoc/simpleTableWithCaption.odt", "leading table included"},
      {"pandoc/tableWithSpans.odt", "leading table included"},
      {"odftoolkit/table-within-textBox-within-frame.odt",
       "date field: the suite shows the day it loads the document, we the "
       "stored date"},
  };
  return kList;
}

using ::quill::testing::CrLfToLf;
using ::quill::testing::ReadFile;

bool IsWriterDocument(const fs::path& path) {
  std::string ext = path.extension().string();
  return ext == ".odt" || ext == ".ott" || ext == ".fodt" || ext == ".sxw" ||
         ext == ".stw";
}

TEST(ReaderCorpus, WriterDocumentsGiveTheSuitesText) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  int compared = 0;
  int defended = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || !IsWriterDocument(path)) continue;
    std::string name = fs::relative(path, kCorpus).generic_string();
    if (name.starts_with("_text/")) continue;
    fs::path expected_path = kCorpus / "_text" / (name + ".txt");
    if (!fs::exists(expected_path)) continue;  // the suite could not load it
    SCOPED_TRACE(name);
    ReadResult result = ReadDocumentText(path.string());
    ASSERT_EQ(result.status, ReadStatus::kOk) << result.description;
    std::string ours = CrLfToLf(result.text);
    std::string expected = ReadFile(expected_path);
    auto reason = DefendedDifferences().find(name);
    if (reason == DefendedDifferences().end()) {
      EXPECT_EQ(ours, expected);
      ++compared;
      continue;
    }
    ++defended;
    EXPECT_NE(ours, expected) << "no longer differs: " << reason->second;
    if (reason->second == "leading table included") {
      // What the suite gives is the text after the tables it left out.
      EXPECT_TRUE(ours.ends_with(expected)) << ours;
      EXPECT_GT(ours.size(), expected.size());
    }
  }
  EXPECT_EQ(defended, static_cast<int>(DefendedDifferences().size()));
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace quill::office
