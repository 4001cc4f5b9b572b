// --format: the command line writes the results files the window saves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "output/output_fixture.h"

namespace quill {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// The shell command redirects stdout and stderr into the scratch folder inside single quotes, so
// paths must not contain a quote; WEXITSTATUS takes the exit code from the status that system()
// returns.
int RunCli(const std::string& args, const ScratchDir& dir) {
  const std::string command = std::string(QUILL_CLI) + " " + args + " >'" +
                              (dir / "stdout") + "' 2>'" + (dir / "stderr") +
                              "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(CliFormat, WritesEachFormatByteForByte) {
  struct Case {
    const char* args;
    std::string expected;
  };
  const Case cases[] = {
      {"", "a@b.org\nInfo@Example.com\n"},
      {"--format lines", "a@b.org\nInfo@Example.com\n"},
      {"--format csv", "a@b.org,\r\nInfo@Example.com\r\n"},
      {"--format=table",
       "Results         \t\r\na@b.org         \t\r\nInfo@Example.com\t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchDir dir;
    WriteBytes(dir / "d.txt", "Mail a@b.org or Info@Example.com, a@B.org.\n");
    // To a file named with -o, replacing what was there without asking.
    WriteBytes(dir / "out", "old text that is longer than the new one\n");
    // The longer old file shows that -o truncates rather than overwrites in place.
    EXPECT_EQ(RunCli(std::string(c.args) + " -o '" + (dir / "out") + "' '" +
                         (dir / "d.txt") + "'",
                     dir),
              0);
    EXPECT_EQ(ReadBytes(dir / "out"), c.expected);
    // And to standard output.
    EXPECT_EQ(RunCli(std::string(c.args) + " '" + (dir / "d.txt") + "'", dir),
              0);
    EXPECT_EQ(ReadBytes(dir / "stdout"), c.expected);
  }
}

TEST(CliFormat, BadFormatIsAUsageErrorAndUnwritableFileFailsInOneLine) {
  ScratchDir dir;
  WriteBytes(dir / "d.txt", "a@b.org c@d.org\n");
  // Usage errors exit 2: an unknown format, and --text together with --format.
  EXPECT_EQ(RunCli("--format xml '" + (dir / "d.txt") + "'", dir), 2);
  EXPECT_EQ(RunCli("--text --format csv '" + (dir / "d.txt") + "'", dir), 2);
  // A missing folder exits 1, and stderr holds one line: program name, path and the system's
  // message.
  EXPECT_EQ(RunCli("--format csv -o '" + (dir / "no/x.csv") + "' '" +
                       (dir / "d.txt") + "'",
                   dir),
            1);
  EXPECT_EQ(ReadBytes(dir / "stderr"),
            "quillharrow-cli: " + (dir / "no/x.csv") +
                ": No such file or directory\n");
}

}  // namespace
}  // namespace quill
