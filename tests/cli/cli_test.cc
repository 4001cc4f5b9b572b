// Runs the real command-line binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/cli_runner.h"

namespace {

namespace fs = std::filesystem;

using quill::testing::CliRun;
using quill::testing::Slurp;

// The fixture gives each test its own folder under the system temp directory, named from the
// process id and the test name so concurrent runs do not share files. TearDown removes the folder
// with everything in it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quill-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The bytes are written in binary mode so line endings are kept exactly. The stream is a
  // temporary, closed before the path is returned.
  fs::path Write(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  CliRun Cli(const std::vector<std::string>& args) {
    return quill::testing::RunCli(args, dir_);
  }

  fs::path dir_;
};

// Each case is a usage mistake: no arguments, an unknown option, an option missing its value, a
// value given to a flag, a refused office choice, and a zero or non-numeric timeout.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
  for (auto args :
       std::vector<std::vector<std::string>>{{},
                                             {"--bogus", "x"},
                                             {"-o"},
                                             {"--text=yes", "x"},
                                             {"--office", "word", "x"},
                                             {"--office-timeout", "0", "x"},
                                             {"--office-timeout=soon", "x"}}) {
    CliRun r = Cli(args);
    // The argument count in the failure message is the only clue to which case failed.
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(r.err.rfind("quillharrow-cli: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(Cli({"--help"}).status, 0);
  EXPECT_EQ(Cli({"--version"}).out.rfind("quillharrow-cli ", 0), 0u);
}

TEST_F(CliTest, PrintsEachNewAddressAndCarriesOnPastFailures) {
  fs::path a = Write("a.txt", "Mail Info@Example.org or <b@example.net>.\n");
  fs::path b = Write("b.txt", "info@example.org again, c@example.com\n");
  fs::path missing = dir_ / "missing.odt";
  CliRun r = Cli({a, missing, b});
  EXPECT_EQ(r.out, "Info@Example.org\nb@example.net\nc@example.com\n");
  // The missing file makes the status 1, yet b.txt after it is still read, and exactly one error
  // line is written.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("quillharrow-cli: " + missing.string() + ": ", 0), 0u)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST_F(CliTest, TextModeWritesTheReadersTextWithAFormFeedLineBetween) {
  fs::path a = Write("a.txt", "one\ntwo");
  fs::path b = Write("b.txt", "three");
  CliRun r = Cli({"--text", a, b});
  EXPECT_EQ(r.status, 0) << r.err;
  // The first document's lines come out separated by CR LF. A line holding only a form feed stands
  // between documents, and the last one gets no trailing newline.
  EXPECT_EQ(r.out, "one\r\ntwo\n\f\nthree");
}

TEST_F(CliTest, OutputFileIsReplacedOnlyWhenWrittenWhole) {
  fs::path a = Write("a.txt", "x@example.org");
  fs::path out = Write("out.txt", "old contents");
  EXPECT_EQ(Cli({"-o", out, a}).status, 0);
  EXPECT_EQ(Slurp(out), "x@example.org\n");
  // An output that cannot be opened leaves nothing behind and fails.
  CliRun r = Cli({"-o", (dir_ / "no-such-dir" / "out.txt").string(), a});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "no-such-dir"));
}

// Results written to standard output follow what the file already holds.
TEST_F(CliTest, ResultsFilesOnStandardOutputAppendToWhatIsThere) {
  fs::path a = Write("a.txt", "x@example.org y@example.net");
  fs::path out = Write("out.txt", "earlier output\n");
  // Both formats append to one file through the shell's ">>", so the table run's rows must follow
  // the csv run's.
  for (const char* format : {"csv", "table"}) {
    std::string command = std::string(QUILL_CLI) + " --format " + format + " " +
                          quill::testing::ShellQuote(a) + " >> " +
                          quill::testing::ShellQuote(out);
    ASSERT_EQ(std::system(command.c_str()), 0) << format;
  }
  // The table has a space-padded header and a tab after each cell. Both formats end their rows
  // with CR LF.
  EXPECT_EQ(Slurp(out),
            "earlier output\n"
            "x@example.org,\r\ny@example.net\r\n"
            "Results      \t\r\nx@example.org\t\r\ny@example.net\t\r\n");
}

}  // namespace
