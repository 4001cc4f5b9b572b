// What a Unix user expects of the command line's outputs, failure lines and
// exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::CliRun;
using quill::testing::ShellQuote;
using quill::testing::Slurp;
using quill::testing::TempTree;

// Passes the tree's root to the shared runner. The returned run holds the exit status and the
// captured standard output and error, which the tests read as status, out and err.
CliRun Cli(const TempTree& t, const std::vector<std::string>& args) {
  return quill::testing::RunCli(args, t.root());
}

// Only a plain file may be swapped for a new one. A link, pipe, device or standard output must be
// written through, so each case below checks that the target kept its kind afterwards.
TEST(CliManners, OutputReplacesAFileButWritesThroughLinksAndIntoDevices) {
  TempTree t;
  const std::string doc = t.File("d.txt", "x@example.org");
  // A link: the file it leads to gets the result, the link stays a link.
  const std::string target = t.File("target.txt", "old");
  const std::string link = t.Link("link.txt", target);
  EXPECT_EQ(Cli(t, {"-o", link, doc}).status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(target), "x@example.org\n");
  // A pipe is written into, and stays a pipe.
  const std::string fifo = t.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening the pipe read-write and non-blocking gives it a reader before the binary runs. The
  // binary's open for writing then does not wait, and this open does not block either.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Cli(t, {"--format", "csv", "-o", fifo, doc}).status, 0);
  char got[64] = {};
  // Fifteen bytes are the thirteen characters of the address plus the CR LF that ends a csv row.
  // The buffer is larger, so a longer write would show as a different count.
  EXPECT_EQ(::read(reader, got, sizeof got), 15);
  // The buffer was zero-filled, so after the read it is a terminated string of exactly what came
  // through the pipe.
  EXPECT_EQ(std::string(got), "x@example.org\r\n");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A device (a null device of our own, where we may make one) too.
  const std::string null = t.Path("null");
  // Making a character device may be refused without privilege. In that case the device check is
  // skipped rather than failed.
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    EXPECT_EQ(Cli(t, {"-o", null, doc}).status, 0);
    EXPECT_TRUE(fs::is_character_file(null));
  }
  // Standard output by name: written where it goes, appending included.
  const std::string appended = t.File("appended.txt", "before\n");
  // The run goes through the shell so that standard output is a file opened for appending. The
  // binary writes to /dev/stdout by name and must add after the existing line, not truncate it.
  const std::string command = std::string(QUILL_CLI) + " -o /dev/stdout " +
                              ShellQuote(doc) + " >>" + ShellQuote(appended);
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  EXPECT_EQ(Slurp(appended), "before\nx@example.org\n");
  // The name must still be a symlink afterwards, so writing to it did not put a file in place of
  // the link.
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
  // "-" is standard output.
  CliRun dash = Cli(t, {"-o", "-", doc});
  EXPECT_EQ(dash.out, "x@example.org\n");
  // No file named "-" may appear in the tree's root.
  EXPECT_FALSE(fs::exists(t.root() + "/-"));
  // Attached to the option, as getopt takes it.
  EXPECT_EQ(Cli(t, {"-o" + t.Path("attached.txt"), doc}).status, 0);
  EXPECT_EQ(Slurp(t.Path("attached.txt")), "x@example.org\n");
}

// A folder given as output fails in every format the same way: status 1 and one line with the
// program name, the folder and the system's reason.
TEST(CliManners, AFolderAsOutputFailsInOneLineAndAnEmptyResultIsASuccess) {
  TempTree t;
  const std::string doc = t.File("d.txt", "x@example.org");
  const std::string folder = t.Dir("out");
  for (const char* format : {"lines", "csv", "table"}) {
    CliRun run = Cli(t, {"--format", format, "-o", folder, doc});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err, "quillharrow-cli: " + folder + ": Is a directory\n");
  }
  // A document without addresses gives empty output and no error line in each format tried, so not
  // even a header row is written for an empty result.
  const std::string none = t.File("none.txt", "no address here");
  for (const char* format : {"lines", "tsv", "csv"}) {
    CliRun run = Cli(t, {"--format", format, none});
    EXPECT_EQ(run.status, 0) << format << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

// One input is missing and the other is not a readable document, so nothing is read. The existing
// output must keep its contents in every format.
TEST(CliManners, ARunThatReadNothingLeavesTheOutputAsItWas) {
  TempTree t;
  const std::string out = t.File("out.txt", "results of last week\n");
  for (const char* format : {"lines", "csv", "table"}) {
    CliRun run = Cli(t, {"--format", format, "-o", out, t.Path("gone1.odt"),
                         t.File("broken.odt", "PK\x03\x04 not a zip")});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(Slurp(out), "results of last week\n") << format;
  }
  // The tree must have entries, or the loop below would check nothing and pass.
  EXPECT_EQ(fs::directory_iterator(t.root()) != fs::directory_iterator(), true);
  // Any name containing "out.txt." counts as a temporary left beside the output, and none may
  // remain after the failed runs.
  for (const auto& entry : fs::directory_iterator(t.root())) {
    EXPECT_EQ(entry.path().filename().string().find("out.txt."),
              std::string::npos)
        << "a temporary file was left: " << entry.path();
  }
}

// Both paths are missing, and the second holds a newline. That newline must appear as a backslash
// and an n, so each failure stays on one line.
TEST(CliManners, FailureLinesNameThePathOnceAndEscapeIt) {
  TempTree t;
  const std::string missing = t.Path("gone.odt");
  const std::string odd = t.Path("two\nlines.odt");
  CliRun run = Cli(t, {missing, odd});
  EXPECT_EQ(run.status, 1);
  // Failures come in argument order, one line each, and each names its path once.
  EXPECT_EQ(run.err, "quillharrow-cli: " + missing +
                         ": The file does not exist\n"
                         "quillharrow-cli: " +
                         t.Path("two\\nlines.odt") +
                         ": The file does not exist\n");
  // The file inside Docs has a newline in its name. --list must print the same escaped form, so
  // every listed path is one output line.
  t.File("Docs/a\nb.odt");
  CliRun list = Cli(t, {"--list", t.Path("Docs")});
  EXPECT_EQ(list.out, t.Path("Docs/a\\nb.odt") + "\n");
  // --quiet keeps the status and drops the lines.
  CliRun quiet = Cli(t, {"--quiet", missing});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.err, "");
}

// The locked folder cannot be opened. Its failure is reported, the document after it is still
// read, and the exit status is 1.
TEST(CliManners, AFolderThatCannotBeReadIsAFailureAndTheRestIsRead) {
  TempTree t;
  const std::string doc = t.File("d.txt", "x@example.org");
  const std::string locked = t.Dir("locked");
  t.File("locked/inside.txt", "y@example.org");
  ::chmod(t.root().c_str(), 0755);
  ::chmod(doc.c_str(), 0644);
  ::chmod(locked.c_str(), 0);
  // The superuser reads every folder, so the program runs as nobody there.
  std::string command = std::string(QUILL_CLI) + " " + ShellQuote(locked) +
                        " " + ShellQuote(doc) + " >" + t.Path("out") + " 2>" +
                        t.Path("err");
  // Permission bits do not stop the superuser. So when the tests run as root, the binary is
  // started under another user and group id with supplementary groups cleared.
  if (::geteuid() == 0) {
    command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
  }
  const int status = WEXITSTATUS(std::system(command.c_str()));
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Slurp(t.Path("out")), "x@example.org\n");
  EXPECT_EQ(Slurp(t.Path("err")),
            "quillharrow-cli: " + locked +
                ": The folder cannot be read (Permission denied)\n");
}

TEST(CliManners, ProgressOnlyWhereAsked) {
  TempTree t;
  const std::string doc = t.File("d.txt", "x@example.org");
  const std::string missing = t.Path("gone.odt");
  // Standard error is a file here: nothing but the failure line.
  CliRun plain = Cli(t, {doc, missing});
  EXPECT_EQ(plain.err,
            "quillharrow-cli: " + missing + ": The file does not exist\n");
  // Forced: drawn in place, erased before the failure line and at the end.
  CliRun forced = Cli(t, {"--progress", "-j1", doc, missing});
  EXPECT_EQ(forced.out, "x@example.org\n");
  // rfind with position 0 checks a prefix. The error text must start with a carriage return, the
  // count, the path and the erase-to-end-of-line sequence.
  EXPECT_EQ(forced.err.rfind("\r0/2 documents: " + doc + "\x1b[K", 0), 0u)
      << forced.err;
  // After the last newline only a final erase, or nothing, may remain, so the terminal is left
  // clean.
  const std::string tail = forced.err.substr(forced.err.rfind('\n') + 1);
  EXPECT_TRUE(tail.empty() || tail.ends_with("\r\x1b[K")) << forced.err;
  std::string text = forced.err;
  // Each drawn line is removed, from its carriage return through the next three-byte "\x1b[K".
  // What is left must equal the plain run's text, so progress never breaks into a failure line.
  for (std::size_t at; (at = text.find('\r')) != std::string::npos;) {
    text.erase(at, text.find("\x1b[K", at) + 3 - at);
  }
  EXPECT_EQ(text, plain.err);
  // With --quiet as well as --progress, nothing reaches standard error.
  EXPECT_EQ(Cli(t, {"--progress", "--quiet", doc}).err, "");
}

}  // namespace
