/*
 * Tests the comma-separated writer directly, passing a list view, a file path, an optional
 * progress display and the writer environment of a test form. It checks the bytes written, the
 * overwrite question, the progress texts and values, and the number of loop yields. It also checks
 * the reports raised when the file cannot be created or when rows vanish mid-save. Each case uses
 * its own scratch folder, so a file left by one case cannot affect another.
 */
#include "output/save_comma.h"

#include <gtest/gtest.h>

#include "output/output_fixture.h"

namespace quill {
namespace {

using testing::Fill;
using testing::ReadBytes;
using testing::ReportLines;
using testing::ScratchDir;
using testing::TestForm;

TEST(SaveListviewAsCommaDelimToFile, WritesEveryRowCommaSeparated) {
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> checked;
    std::string expected;
  };
  // Every row but the last ends with a comma, and check marks play no part. A header line with a
  // trailing comma appears only when there is more than one column. The last case shows that
  // output is 8-bit: the two-byte character is written as one byte.
  const Case cases[] = {
      {"no rows: 0 bytes", {"Results"}, {}, {}, ""},
      {"one row: no comma", {"Results"}, {{"a@b.cd"}}, {}, "a@b.cd\r\n"},
      {"three rows, check marks ignored",
       {"Results"},
       {{"a@b.cd"}, {"e@f.gh"}, {"i@j.kl"}},
       {2},
       "a@b.cd,\r\ne@f.gh,\r\ni@j.kl\r\n"},
      {"nothing quoted or trimmed",
       {"Results"},
       {{" x,y\"@z.com "}, {"p@q.rs"}},
       {},
       " x,y\"@z.com ,\r\np@q.rs\r\n"},
      {"two columns: header with trailing comma",
       {"H1", "H2"},
       {{"a", "b"}, {"c", "d"}},
       {},
       "H1,H2,\r\na,b\r\nc,d\r\n"},
      {"two columns, no rows: header alone",
       {"H1", "H2"},
       {},
       {},
       "H1,H2,\r\n"},
      {"8-bit output", {"Results"}, {{"\xC3\xA9@x.fr"}}, {}, "\xE9@x.fr\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    TestForm t;
    MemoryListView list;
    Fill(list, c.headers, c.rows, c.checked);
    SaveListviewAsCommaDelimToFile(list, dir / "out.csv", nullptr,
                                   WriterEnvFor(t.form));
    EXPECT_EQ(ReadBytes(dir / "out.csv"), c.expected);
    EXPECT_TRUE(t.errors.reports.empty());
    EXPECT_TRUE(t.dialogs.messages.empty());
  }
}

TEST(SaveListviewAsCommaDelimToFile, AsksBeforeReplacingAnExistingFile) {
  for (Answer answer : {Answer::kNo, Answer::kYes}) {
    ScratchDir dir;
    TestForm t;
    const std::string path = dir / "out.csv";
    testing::WriteBytes(path, "old,\r\nlonger old text\r\n");
    Fill(t.results, {}, {{"a@b.cd"}});
    // The scripted dialog answers the overwrite question with this queued answer.
    t.dialogs.answers.push_back(answer);
    testing::RecordingProgress progress;
    SaveListviewAsCommaDelimToFile(t.results, path, &progress,
                                   WriterEnvFor(t.form));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.messages[0].text,
              "Are you sure you wish to overwrite " + path + " ?");
    EXPECT_EQ(t.dialogs.messages[0].buttons, Buttons::kYesNo);
    EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
    if (answer == Answer::kNo) {
      EXPECT_EQ(ReadBytes(path), "old,\r\nlonger old text\r\n");
      EXPECT_TRUE(progress.texts.empty());
      // On No, the writer returns before any progress text or yield.
      EXPECT_EQ(t.loop.passes, 0);
    } else {
      // On Yes, the longer old file is replaced entirely rather than overwritten in place.
      EXPECT_EQ(ReadBytes(path), "a@b.cd\r\n");
    }
  }
}

TEST(SaveListviewAsCommaDelimToFile, ProgressAndYields) {
  ScratchDir dir;
  TestForm t;
  for (int r = 1; r <= 1000; ++r) t.results.AddRow("r" + std::to_string(r));
  testing::RecordingProgress progress;
  const std::string path = dir / "out.csv";
  SaveListviewAsCommaDelimToFile(t.results, path, &progress,
                                 WriterEnvFor(t.form));
  // The row count text names the path as given.
  EXPECT_EQ(progress.texts,
            (std::vector<std::string>{"Writing file: out.csv",
                                      "Writing file: " + path + " (1000)",
                                      "Done.", "Progress Bar"}));
  EXPECT_EQ(progress.values.front(), 1);
  // Percentages are truncated, so the first row shows 0 and the last row, at index 1000, reaches
  // 100.
  EXPECT_EQ(progress.values[1], 0);  // (0 + 1) / 1000
  EXPECT_EQ(progress.values[1000], 100);
  // Each row yields once for itself and twice for the progress display, and the display adds two
  // yields around the loop. With no display, only the per-row yield remains, as quiet shows.
  EXPECT_EQ(t.loop.passes, 2 + 3 * 1000);

  TestForm quiet;
  SaveListviewAsCommaDelimToFile(t.results, dir / "b.csv", nullptr,
                                 WriterEnvFor(quiet.form));
  EXPECT_EQ(quiet.loop.passes, 1000);
}

TEST(SaveListviewAsCommaDelimToFile, UncreatableFileReportsEachWriteAndClose) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"e@f.gh"}, {"i@j.kl"}});
  SaveListviewAsCommaDelimToFile(t.results, dir / "missing/out.csv", nullptr,
                                 WriterEnvFor(t.form));
  // The creation fails and reports once. Then each of the three row writes and the close report on
  // their own, and the writer carries on to the end.
  EXPECT_EQ(ReportLines(t.errors), (std::vector<int>{104, 126, 126, 126, 130}));
  EXPECT_NE(
      t.errors.reports[0].find("in Brackenlode2021/08/31.SaveComma."
                               "SaveListviewAsCommaDelimToFile at line 104"),
      std::string::npos);
}

TEST(SaveListviewAsCommaDelimToFile, RowsRemovedMidSaveAreReported) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"e@f.gh"}, {"i@j.kl"}});
  // Clearing at the second yield leaves row 1 written with its comma, while the reads of rows 2
  // and 3 each report a failure.
  t.loop.At(2, [&] { t.results.Clear(); });
  SaveListviewAsCommaDelimToFile(t.results, dir / "out.csv", nullptr,
                                 WriterEnvFor(t.form));
  EXPECT_EQ(ReportLines(t.errors), (std::vector<int>{120, 120}));
  // The row read before the clearing is there, the vanished ones left no
  // empty lines, and the writer finished.
  EXPECT_EQ(ReadBytes(dir / "out.csv"), "a@b.cd,\r\n");
}

}  // namespace
}  // namespace quill
