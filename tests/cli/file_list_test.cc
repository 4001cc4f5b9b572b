// The command line's file list: folders, --ext, --files-from and --list, run
// through the real binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/cli_runner.h"
#include "support/temp_tree.h"

namespace {

using quill::testing::TempTree;

using quill::testing::CliRun;
using quill::testing::Slurp;

// Runs the binary in `cwd` with `args`, feeding it `input`.
CliRun RunCli(const TempTree& t, const std::string& cwd,
              const std::vector<std::string>& args,
              const std::string& input = "") {
  // Forwards to the shared runner with the working folder and standard input, which is empty
  // unless given.
  return quill::testing::RunCli(args, t.root(), cwd, input);
}

// Builds a tree holding what folder expansion must keep or skip: a lock file starting with "~", a
// hidden file, a subfolder and a loose file outside Docs. Lines turns tree-relative names into the
// one-path-per-line text that --list prints.
struct Tree {
  Tree() {
    t.File("Docs/b.odt");
    t.File("Docs/a.txt");
    t.File("Docs/~lock.odt");
    t.File("Docs/.hidden.odt");
    t.File("Docs/Sub/c.odt");
    t.File("loose.odt");
  }
  std::string Lines(std::initializer_list<std::string> relative) const {
    std::string text;
    for (const auto& r : relative) text += t.Path(r) + "\n";
    return text;
  }
  TempTree t;
};

// "Docs/" expands to a.txt, b.odt and Sub/c.odt in the order shown. The "~" lock file and the
// hidden file are left out.
TEST(CliFileList, FoldersExpandAsDroppedOrByExtension) {
  Tree d;
  CliRun all = RunCli(d.t, d.t.root(), {"--list", "Docs/", "loose.odt"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, d.Lines({"Docs/a.txt", "Docs/b.odt", "Docs/Sub/c.odt",
                              "loose.odt"}));
  // Run from inside Docs with ".", the listed paths keep the "./" as given, and --ext odt drops
  // a.txt.
  CliRun odt = RunCli(d.t, d.t.Path("Docs"),
                      {"--list", "--ext", "odt", ".", d.t.Path("loose.odt")});
  EXPECT_EQ(odt.status, 0) << odt.err;
  EXPECT_EQ(odt.out,
            d.Lines({"Docs/./b.odt", "Docs/./Sub/c.odt", "loose.odt"}));
}

TEST(CliFileList, PathsFromAFileOrStandardInput) {
  Tree d;
  // The list holds a blank line, which is skipped, and a line ending in CR LF, whose CR is
  // dropped. A folder named in the list expands as it would on the command line.
  std::ofstream(d.t.Path("list.txt")) << "loose.odt\n\n"
                                      << d.t.Path("Docs/Sub") << "\r\n";
  const std::string expected = d.Lines({"loose.odt", "Docs/Sub/c.odt"});
  CliRun from_file =
      RunCli(d.t, d.t.root(), {"--list", "--files-from", "list.txt"});
  EXPECT_EQ(from_file.out, expected);
  // With "-" the same list is read from standard input and must give the same result.
  CliRun from_stdin = RunCli(d.t, d.t.root(), {"--list", "--files-from", "-"},
                             Slurp(d.t.Path("list.txt")));
  EXPECT_EQ(from_stdin.out, expected);
}

// A list that cannot be read is a usage error, with the reason.
TEST(CliFileList, AListThatCannotBeReadSaysWhy) {
  Tree d;
  struct Case {
    std::string list;
    std::string reason;
  };
  // A missing list and a folder given as the list both exit 2. The message gives the option, the
  // path as written and the system's reason.
  const Case cases[] = {
      {"nope.txt", "--files-from nope.txt: No such file or directory\n"},
      {"Docs", "--files-from Docs: Is a directory\n"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCli(d.t, d.t.root(), {"--list", "--files-from", c.list});
    EXPECT_EQ(run.status, 2) << c.list;
    EXPECT_EQ(run.err, "quillharrow-cli: " + c.reason);
  }
}

// An endless source of one line stops at the longest path there can be.
TEST(CliFileList, AnEndlessLineIsRefusedNotGathered) {
  TempTree t;
  const std::string command =
      "yes | tr -d '\\n' | head -c 10000000 | " + std::string(QUILL_CLI) +
      " --list --files-from - >" + t.Path("out") + " 2>" + t.Path("err");
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_EQ(Slurp(t.Path("err")),
            "quillharrow-cli: --files-from standard input: line 1 is longer "
            "than 4096 bytes\n");
}

// The addresses from the sample folder must come in exactly this order, each once. This fixes both
// the file order and the first-seen de-duplication.
TEST(CliFileList, SampleFolderGivesItsDocumentedAddresses) {
  TempTree t;
  CliRun run =
      RunCli(t, t.root(), {std::string(QUILL_SOURCE_DIR) + "/samples/Samples"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "priya.mv@example.org\nd_ofearghail@example.net\n"
            "lettings@fernhollow.example.org\nseeds@fernhollow.example.org\n"
            "committee@fernhollow.example.org\n"
            "guild@ashcombe-binders.example.org\n"
            "trade.orders@vellum-supply.example.com\n"
            "unsubscribe@ashcombe-binders.example.org\n"
            "felicity.oyelaran@example.net\nh.quaye@uni-northbeck.example.org\n"
            "ruairi@delacroix-maps.example.com\nsunniva.haldorsen@example.net\n"
            "ottoline.breck@example.org\nslides@northbeck-carto.example.org\n"
            "wilhelmina.ortizkaye@example.org\ntobias.renwick@example.net\n"
            "Tickets@Saltmere-Choir.example.com\norders@example.com\n"
            "library.desk@quarrybrook.example.org\n"
            "I.Pembe-Harrow@Quarrybrook.Example.org\n");
}

}  // namespace
