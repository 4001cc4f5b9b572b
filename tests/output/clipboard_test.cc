/*
 * Checks that the checked rows of a list view are laid out as tab-separated text and put on a
 * clipboard. It tests CopyListviewToClipboard with a plain list, then the PushButton5_Click
 * handler on a test form. Fakes stand in for the clipboard, which can be told to fail a number of
 * times, and for the message loop, which counts yields and can run an action at a given pass. The
 * handler shows the same confirmation in every case, including an empty list, a busy clipboard and
 * a list cleared mid-copy.
 */
#include "output/clipboard.h"

#include <gtest/gtest.h>

#include "output/output_fixture.h"

namespace quill {
namespace {

using testing::Fill;
using testing::TestForm;

// Shown after every press of the button, whether or not anything was copied.
const std::string kCopiedMessage =
    "Results have been copied to the clipboard.\r\rClick a text area where "
    "you normally type and press Ctrl+V to paste the clipboard.";

TEST(CopyListviewToClipboard, LaysOutCheckedRows) {
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> checked;
    std::string expected;
  };
  // Column widths come from the rows only: in the third case "abc" is padded to 5 because of
  // "abcde". The last field of each row is trimmed instead of padded, so "x  " becomes "x". Rows
  // end in CRLF, and only checked rows, counted from 1, appear.
  const Case cases[] = {
      {"checked rows 1 and 3",
       {"Results"},
       {{"a@b.cd"}, {"longer@address.com"}, {"x@y.zz"}},
       {1, 3},
       "a@b.cd\r\nx@y.zz\r\n"},
      {"nothing checked: empty text", {"Results"}, {{"a@b.cd"}}, {}, ""},
      {"two columns: 3 and 5 characters padded to 5",
       {"H1", "H2"},
       {{"abc", "x  "}, {"abcde", "yy"}},
       {1, 2},
       "abc  \tx\r\nabcde\tyy\r\n"},
      {"headers do not count; last field trimmed",
       {"A long header", "B"},
       {{"ab", "c "}, {"a", ""}},
       {1, 2},
       "ab\tc\r\na \t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedLoop loop;
    testing::FakeClipboard clipboard;
    clipboard.text = "previous";
    MemoryListView list;
    Fill(list, c.headers, c.rows, c.checked);
    CopyListviewToClipboard(list, &loop, clipboard);
    EXPECT_EQ(clipboard.text, c.expected);
  }
}

TEST(CopyListviewToClipboard, YieldsPerMeasuredCellRowAndWrittenCell) {
  testing::ScriptedLoop loop;
  testing::FakeClipboard clipboard;
  MemoryListView list;
  Fill(list, {"H1", "H2"}, {{"a", "b"}, {"c", "d"}, {"e", "f"}}, {2});
  CopyListviewToClipboard(list, &loop, clipboard);
  // Three rows by two columns give 6 measured cells, one yield per row gives 3 more, and the
  // single checked row writes 2 cells.
  EXPECT_EQ(loop.passes, 6 + 3 + 2);
}

TEST(PushButton5_Click, EmptyListLeavesClipboardButStillTells) {
  TestForm t;
  t.clipboard.text = "previous";
  PushButton5_Click(t.form);
  EXPECT_EQ(t.clipboard.text, "previous");
  // With nothing to copy, the clipboard is not even cleared.
  EXPECT_EQ(t.clipboard.clear_attempts, 0);
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text, kCopiedMessage);
  EXPECT_EQ(t.dialogs.messages[0].buttons, Buttons::kOk);
  EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
}

TEST(PushButton5_Click, RetriesABusyClipboardUpToAThousandTimes) {
  // The clear and the set are each tried at most 1000 times. With 999 failures the last try
  // succeeds; with 1000, every try fails and the old text stays.
  for (int failures : {999, 1000}) {
    SCOPED_TRACE(failures);
    TestForm t;
    Fill(t.results, {}, {{"a@b.cd"}}, {1});
    t.clipboard.text = "previous";
    t.clipboard.clear_failures = failures;
    t.clipboard.set_failures = failures;
    PushButton5_Click(t.form);
    EXPECT_EQ(t.clipboard.clear_attempts, 1000);
    EXPECT_EQ(t.clipboard.set_attempts, 1000);
    EXPECT_EQ(t.clipboard.text, failures == 999
                                    ? std::optional<std::string>("a@b.cd\r\n")
                                    : std::optional<std::string>("previous"));
    // Silent either way; the usual message follows.
    EXPECT_TRUE(t.errors.reports.empty());
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.messages[0].text, kCopiedMessage);
  }
}

TEST(PushButton5_Click, SecondCopyReplaces) {
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"e@f.gh"}}, {1});
  PushButton5_Click(t.form);
  // Unchecking row 1 and checking row 2 between copies shows that the second copy replaces the
  // first rather than adding to it.
  t.results.SetChecked(1, false);
  t.results.SetChecked(2, true);
  PushButton5_Click(t.form);
  EXPECT_EQ(t.clipboard.text, "e@f.gh\r\n");
}

TEST(PushButton5_Click, RowRemovedMidCopyIsReportedAndClipboardUntouched) {
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"e@f.gh"}}, {1, 2});
  t.clipboard.text = "previous";
  // Clearing the list at the first yield makes the next row read fail. The single report carries
  // the handler's location, and the clipboard keeps its old text.
  t.loop.At(1, [&] { t.results.Clear(); });
  PushButton5_Click(t.form);
  EXPECT_EQ(t.clipboard.text, "previous");
  EXPECT_EQ(testing::ReportLines(t.errors), std::vector<int>{100});
  EXPECT_NE(t.errors.reports[0].find("Form1.PushButton5_Click at line 100"),
            std::string::npos);
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text, kCopiedMessage);
}

}  // namespace
}  // namespace quill
