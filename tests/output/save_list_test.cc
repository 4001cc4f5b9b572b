/*
 * Tests the spaced-text writer and the FileNameFromPath helper it uses for progress text. The
 * writer first measures every row, checked or not, to find each column's width. It then writes a
 * header line and each checked row, padding every field to that width and following it with a tab;
 * check marks are read only during writing. The tests cover the layout, the yields and progress it
 * gives, the reports when the file cannot be created or rows vanish, and a full disk that must not
 * harm an existing file.
 */
#include "output/save_list.h"

#include <gtest/gtest.h>

#include "output/output_fixture.h"
#include "support/failing_io.h"

namespace quill {
namespace {

using testing::Fill;
using testing::ReadBytes;
using testing::ReportLines;
using testing::ScratchDir;
using testing::TestForm;

const std::string kTab = "\t", kEol = "\r\n";

TEST(FileNameFromPath, TakesThePartAfterTheLastSlash) {
  EXPECT_EQ(FileNameFromPath("/home/ann/out.txt"), "out.txt");
  EXPECT_EQ(FileNameFromPath("out.txt"), "out.txt");
  // A path ending in a slash has no name part, and a backslash is not taken as a separator.
  EXPECT_EQ(FileNameFromPath("/home/ann/"), "");
  EXPECT_EQ(FileNameFromPath("a\\b.txt"), "a\\b.txt");
}

TEST(SaveListviewProperlySpaced, WritesHeaderAndCheckedRowsPadded) {
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> checked;
    std::string expected;
  };
  const Case cases[] = {
      {"empty results list: 10 bytes", {"Results"}, {}, {}, "Results\t\r\n"},
      {"6, 12 and 9 characters, first and last checked",
       {"Results"},
       {{"a@b.cd"}, {"abcde@fgh.ij"}, {"abc@de.fg"}},
       {1, 3},
       "Results     \t\r\na@b.cd      \t\r\nabc@de.fg   \t\r\n"},
      {"nothing checked: header padded to the longest row",
       {"Results"},
       {{"a@b.cd"}, {"abcde@fgh.ij"}},
       {},
       "Results     \t\r\n"},
      {"two columns with sub-items",
       {"H1", "H2"},
       {{"a", "b"}, {"ccc", "d"}},
       {1, 2},
       "H1 \tH2\t\r\na  \tb \t\r\nccc\td \t\r\n"},
      {"characters count, not bytes; 8-bit output",
       {"Results"},
       {{"j\xC3\xBCrgen@x.de"}, {"\xE4\xB8\xAD@x.de"}},
       {1, 2},
       "Results    \t\r\nj\xFCrgen@x.de\t\r\n?@x.de     \t\r\n"},
      {"texts go in as they stand",
       {"Results"},
       {{"a\tb,\"c\""}},
       {1},
       "Results\t\r\na\tb,\"c\"\t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    TestForm t;
    MemoryListView list;
    Fill(list, c.headers, c.rows, c.checked);
    SaveListviewProperlySpaced(list, dir / "out.txt", nullptr,
                               WriterEnvFor(t.form));
    EXPECT_EQ(ReadBytes(dir / "out.txt"), c.expected);
    EXPECT_TRUE(t.errors.reports.empty());
  }
}

TEST(SaveListviewProperlySpaced, ReadsCheckMarksWhileWriting) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"abcde@fgh.ij"}}, {1});
  // The user checks row 2 while the widths are being measured.
  t.loop.At(1, [&] { t.results.SetChecked(2, true); });
  SaveListviewProperlySpaced(t.results, dir / "out.txt", nullptr,
                             WriterEnvFor(t.form));
  EXPECT_EQ(ReadBytes(dir / "out.txt"),
            "Results     \t\r\na@b.cd      \t\r\nabcde@fgh.ij\t\r\n");
}

TEST(SaveListviewProperlySpaced, YieldsPerCellPerRowAndAroundProgress) {
  // 3 rows, 2 columns, 2 checked: 6 measured cells, 2 header cells, 3 rows,
  // 4 written cells; the progress display adds 2 at each of its 3 stages and
  // 2 per written row.
  for (bool with_progress : {false, true}) {
    ScratchDir dir;
    TestForm t;
    MemoryListView list;
    Fill(list, {"H1", "H2"}, {{"a", "b"}, {"c", "d"}, {"e", "f"}}, {1, 3});
    testing::RecordingProgress progress;
    SaveListviewProperlySpaced(list, dir / "out.txt",
                               with_progress ? &progress : nullptr,
                               WriterEnvFor(t.form));
    EXPECT_EQ(t.loop.passes, with_progress ? 25 : 15);
  }
}

TEST(SaveListviewProperlySpaced, ProgressShowsNameCountAndEnd) {
  ScratchDir dir;
  TestForm t;
  for (int r = 1; r <= 2000; ++r) {
    t.results.AddRow("row" + std::to_string(r));
    t.results.SetChecked(r, true);
  }
  testing::RecordingProgress progress;
  SaveListviewProperlySpaced(t.results, dir / "out.txt", &progress,
                             WriterEnvFor(t.form));
  EXPECT_EQ(progress.texts,
            (std::vector<std::string>{
                "Writing file: out.txt", "Writing file: out.txt",
                "Writing file: out.txt", "Writing file: out.txt (1000)",
                "Writing file: out.txt (2000)", "Done.", "Progress Bar"}));
  // Three stage values come first, then one per checked row, then two at the end; the last of
  // these resets the bar to 0.
  ASSERT_EQ(progress.values.size(), 3u + 2000u + 2u);
  EXPECT_EQ(progress.values[0], 1);
  EXPECT_EQ(progress.values[1], 10);
  EXPECT_EQ(progress.values[2], 20);
  EXPECT_EQ(progress.values[3 + 999], 50);  // (1 + 1000) / 2000
  EXPECT_EQ(progress.values[3 + 1999], 100);
  EXPECT_EQ(progress.values.back(), 0);
}

TEST(SaveListviewProperlySpaced, UncreatableFileReportsEachWriteAndClose) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"x@y.zz"}, {"q@r.st"}}, {1, 3});
  SaveListviewProperlySpaced(t.results, dir / "missing/out.txt", nullptr,
                             WriterEnvFor(t.form));
  // Creation, the header line, each checked row, the close.
  EXPECT_EQ(ReportLines(t.errors), (std::vector<int>{112, 116, 128, 128, 132}));
  EXPECT_EQ(t.errors.reports[0].rfind(
                "Path not found\r\nin Brackenlode2021/08/31.SaveList."
                "SaveListviewProperlySpaced at line 112\r\r",
                0),
            0u);
  // The failed creation leaves no file behind, not even a partial one.
  EXPECT_TRUE(dir.Names().empty());
}

TEST(SaveListviewProperlySpaced, RowsRemovedMidSaveAreReportedAndSkipped) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"x@y.zz"}, {"q@r.st"}}, {1, 2, 3});
  // Passes 1-3 measure, 4 is the header, 5-6 write row 1; "Clear Results"
  // runs at pass 7, before row 2's check mark is read.
  t.loop.At(7, [&] { t.results.Clear(); });
  SaveListviewProperlySpaced(t.results, dir / "out.txt", nullptr,
                             WriterEnvFor(t.form));
  // The reads of rows 2 and 3 fail out of bounds and those rows are skipped. The widths measured
  // earlier still pad row 1 to the 7 characters of "Results".
  EXPECT_EQ(ReportLines(t.errors), (std::vector<int>{122, 122}));
  EXPECT_EQ(t.errors.reports[0].rfind("Index out of bounds\r\n", 0), 0u);
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "Results\t\r\na@b.cd \t\r\n");
}

TEST(SaveListviewProperlySpaced, DiskFullKeepsTheOldFile) {
  ScratchDir dir;
  TestForm t;
  testing::WriteBytes(dir / "out.txt", "old results\r\n");
  for (int r = 1; r <= 20000; ++r) {
    t.results.AddRow("someone" + std::to_string(r) + "@example.com");
    t.results.SetChecked(r, true);
  }
  testing::FailingFileIo io;
  // The fake file layer fails with Disk full once 100000 bytes are written, well short of 20000
  // rows of about 25 bytes each.
  io.bytes_left = 100000;
  WriterEnv env = WriterEnvFor(t.form);
  env.io = &io;
  SaveListviewProperlySpaced(t.results, dir / "out.txt", nullptr, env);
  ASSERT_FALSE(t.errors.reports.empty());
  EXPECT_EQ(t.errors.reports.front().rfind("Disk full\r\n", 0), 0u);
  // Even after the write fails, the last report still comes from the close step.
  EXPECT_EQ(ReportLines(t.errors).back(), 132);
  // The old contents survive, and no other file is left in the folder.
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "old results\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

}  // namespace
}  // namespace quill
