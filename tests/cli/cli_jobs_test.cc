// A run over several workers writes exactly what a serial run writes, and
// --format tsv says where each address came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::CliRun;
using quill::testing::Slurp;
using quill::testing::TempTree;

// Truncated and damaged copies of real documents, beside the corpus.
void MakeBrokenDocuments(const TempTree& t) {
  // Sorting makes the same eight documents be picked whatever order the directory walk gives.
  std::vector<fs::path> odts;
  for (const auto& entry : fs::recursive_directory_iterator(QUILL_CORPUS_DIR)) {
    if (entry.path().extension() == ".odt") odts.push_back(entry.path());
  }
  std::sort(odts.begin(), odts.end());
  ASSERT_GE(odts.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string bytes = Slurp(odts[i]);
    const std::string n = std::to_string(i);
    // Each document gives three broken copies: its first half, its second half, and a copy with 64
    // bytes from a third of the way in set to 0xFF.
    t.File("broken/truncated" + n + ".odt", bytes.substr(0, bytes.size() / 2));
    std::string damaged = bytes;
    // The k < size() bound keeps the overwrite inside small files.
    for (std::size_t k = damaged.size() / 3;
         k < damaged.size() / 3 + 64 && k < damaged.size(); ++k) {
      damaged[k] = '\xff';
    }
    t.File("broken/damaged" + n + ".odt", damaged);
    t.File("broken/tail-only" + n + ".odt", bytes.substr(bytes.size() / 2));
  }
  t.File("broken/empty.odt", "");
}

TEST(CliJobs, ParallelRunsWriteExactlyWhatASerialRunWrites) {
  TempTree t;
  MakeBrokenDocuments(t);
  // The paths mix documents that fail, a missing file, and the broken folder named twice, so
  // errors and repeats fall between good documents.
  const std::string corpus = QUILL_CORPUS_DIR;
  // Failures between documents, a missing file and a document named twice.
  const std::vector<std::string> paths = {t.Path("broken"), corpus,
                                          t.Path("missing.odt"),
                                          t.Path("broken"), corpus + "/odfpy"};
  const std::vector<std::vector<std::string>> modes = {
      {},
      {"--format", "tsv"},
      {"--format", "tsv", "--all-sources"},
      {"--format", "csv"},
      {"--text"}};
  for (const auto& mode : modes) {
    std::vector<std::string> serial_args = mode;
    serial_args.push_back("--jobs=1");
    serial_args.insert(serial_args.end(), paths.begin(), paths.end());
    // The --jobs=1 run is the reference for each mode.
    const CliRun serial = quill::testing::RunCli(serial_args, t.root());
    SCOPED_TRACE(mode.empty() ? "lines" : mode.back());
    // Status 1 because some inputs fail; more than 100 bytes of output and more than 40 error
    // lines keep the comparison from being empty.
    ASSERT_EQ(serial.status, 1);
    ASSERT_GT(serial.out.size(), 100u);
    ASSERT_GT(std::count(serial.err.begin(), serial.err.end(), '\n'), 40);
    // With -j2 and -j5 the status, stdout and stderr must match byte for byte, so the error lines
    // keep the serial order as well.
    for (const char* jobs : {"2", "5"}) {
      std::vector<std::string> args = mode;
      args.push_back(std::string("-j") + jobs);
      args.insert(args.end(), paths.begin(), paths.end());
      const CliRun parallel = quill::testing::RunCli(args, t.root());
      EXPECT_EQ(parallel.status, serial.status) << jobs;
      // The comparison sits inside EXPECT_TRUE, so a mismatch does not print the whole output.
      EXPECT_TRUE(parallel.out == serial.out) << jobs;
      EXPECT_EQ(parallel.err, serial.err) << jobs;
    }
  }
}

TEST(CliJobs, TsvNamesTheFirstDocumentAndWithAllSourcesEveryOther) {
  TempTree t;
  const std::string a = t.File("a.txt", "X@Example.org y@example.net");
  const std::string b = t.File(
      "b.txt", "x@example.org z@example.com y@EXAMPLE.net y@example.net");
  // A file name with a tab and a backslash is written in TSV as \t and \\.
  const std::string c = t.File("c\td\\e.txt", "z@example.com");
  const std::string c_escaped = t.Path("c\\td\\\\e.txt");
  const std::vector<std::string> files = {a, b, c, b};
  std::vector<std::string> args = {"--format", "tsv"};
  args.insert(args.end(), files.begin(), files.end());
  CliRun first = quill::testing::RunCli(args, t.root());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "X@Example.org\t" + a + "\ny@example.net\t" + a +
                           "\nz@example.com\t" + b + "\n");
  args.insert(args.begin() + 2, "--all-sources");
  // The added flag lists b for its three addresses in the run's spelling and c for z; the second b
  // adds nothing.
  CliRun all = quill::testing::RunCli(args, t.root());
  EXPECT_EQ(all.status, 0) << all.err;
  // Each further document once per address, in the run's spelling; a
  // document named twice is no further source.
  EXPECT_EQ(all.out, "X@Example.org\t" + a + "\ny@example.net\t" + a +
                         "\nX@Example.org\t" + b + "\nz@example.com\t" + b +
                         "\ny@example.net\t" + b + "\nz@example.com\t" +
                         c_escaped + "\n");
  // --all-sources without --format tsv is a usage error.
  EXPECT_EQ(quill::testing::RunCli({"--all-sources", a}, t.root()).status, 2);
}

}  // namespace
