#include <gtest/gtest.h>

#include "model/form.h"
#include "model/wait_seconds.h"
#include "office/writer.h"
#include "support/fake_host.h"
#include "support/fake_office.h"

namespace quill {
namespace {

using Texts = std::vector<std::string>;

struct RunTest : ::testing::Test {
  RunTest() { t.form.suite = &suite; }
  void AddDocument(const std::string& path, const std::string& text) {
    suite.documents[DocumentUrl(path)] = text;
    t.files.AddRow(path);
  }
  Texts Messages() const {
    Texts texts;
    for (const auto& m : t.dialogs.messages) texts.push_back(m.text);
    return texts;
  }
  testing::TestForm t;
  testing::FakeOfficeSuite suite;
};

TEST_F(RunTest, EmptyFileListSaysSoAndNeverShowsTheHourglass) {
  PushButton7_Click(t.form);
  EXPECT_EQ(Messages(), Texts{"No files added."});
  EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
  EXPECT_TRUE(t.pointer.history.empty());
  EXPECT_EQ(t.results.RowCount(), 0);
  EXPECT_FALSE(t.form.IsExtracting);
}

TEST_F(RunTest, AppendsNewAddressesInFileOrderAndSaysDone) {
  t.results.AddRow("kept@example.org");
  AddDocument("/d/one.odt", "Sales@Example.com, then a@example.org.");
  AddDocument("/d/two.odt", "sales@example.com\r\nb@example.net");
  AddDocument("/d/none.odt", "no addresses here");
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.Texts(), (Texts{"kept@example.org", "Sales@Example.com",
                                      "a@example.org", "b@example.net"}));
  EXPECT_EQ(Messages(), Texts{"Done."});
  // Each new row names the document where it was first found.
  EXPECT_EQ(t.results.RowTip(1), "");
  EXPECT_EQ(t.results.RowTip(2), "/d/one.odt");
  EXPECT_EQ(t.results.RowTip(4), "/d/two.odt");
  EXPECT_EQ(t.pointer.value, kPointerDefault);
  EXPECT_EQ(std::count(t.pointer.history.begin(), t.pointer.history.end(),
                       kPointerHourglass),
            9);  // three times per document
  EXPECT_FALSE(t.form.IsExtracting);

  // A new run starts with an empty set, so the same addresses come again.
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.RowCount(), 7);
}

TEST_F(RunTest, CaptionShowsProgressAndAStopEndsAfterTheCurrentDocument) {
  AddDocument("/a.odt", "a@example.org");
  AddDocument("/b.odt", "b@example.org");
  AddDocument("/c.odt", "c@example.org");
  Texts captions;
  t.form.show_caption = [&](const std::string& c) { captions.push_back(c); };
  // Esc while the second document is read: it is still finished.
  t.loop.every_pass = [&] {
    if (!captions.empty() && captions.back() == "Quillharrow - 2 of 3")
      t.form.stop_requested = true;
  };
  t.dialogs.on_message = [&](const std::string&) {
    EXPECT_EQ(captions.back(), "Quillharrow");  // restored before "Done."
  };
  PushButton7_Click(t.form);
  EXPECT_EQ(captions, (Texts{"Quillharrow - 1 of 3", "Quillharrow - 2 of 3",
                             "Quillharrow"}));
  EXPECT_EQ(t.results.Texts(), (Texts{"a@example.org", "b@example.org"}));
  EXPECT_EQ(Messages(), Texts{"Done."});
  EXPECT_FALSE(t.form.IsExtracting);
  EXPECT_FALSE(t.form.stop_requested);

  // A stop asked for outside a run does not cut the next one short.
  t.loop.every_pass = nullptr;
  t.form.stop_requested = true;
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.RowCount(), 5);
  EXPECT_EQ(captions.back(), "Quillharrow");
}

TEST_F(RunTest, SecondPressDuringARunOrItsClosingMessageIsIgnored) {
  AddDocument("/a.odt", "a@example.org");
  t.loop.At(1, [&] { PushButton7_Click(t.form); });
  t.dialogs.on_message = [&](const std::string&) { PushButton7_Click(t.form); };
  PushButton7_Click(t.form);
  EXPECT_EQ(Messages(), Texts{"Done."});
  EXPECT_EQ(t.results.Texts(), Texts{"a@example.org"});
}

TEST_F(RunTest, RowsChangedDuringTheRunAreHandledWithoutStopping) {
  AddDocument("/a.odt", "a@example.org");
  AddDocument("/b.odt", "b@example.org");
  AddDocument("/c.odt", "c@example.org");
  // While the first document is read: a row is removed and one is added.
  t.loop.At(2, [&] {
    t.files.RemoveRow(3);
    t.files.AddRow("/late.odt");
  });
  PushButton7_Click(t.form);
  // Row 3 now holds the added path; it was counted at the start, so it is
  // read, and its load fails. The count was 3, so nothing past it is read.
  EXPECT_EQ(t.results.Texts(), (Texts{"a@example.org", "b@example.org"}));
  EXPECT_EQ(Messages(), Texts{"Done."});
  ASSERT_EQ(t.errors.reports.size(), 3u);  // load, text, close of /late.odt
}

TEST_F(RunTest, VanishedRowIsReportedAndTheRunCarriesOn) {
  AddDocument("/a.odt", "a@example.org");
  AddDocument("/b.odt", "b@example.org");
  t.loop.At(2, [&] { t.files.Clear(); });
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.Texts(), Texts{"a@example.org"});
  ASSERT_EQ(t.errors.reports.size(), 1u);
  EXPECT_NE(t.errors.reports[0].find(
                "Index out of bounds\r\nin Brackenlode2021/08/31.Form1."
                "PushButton7_Click at line 110"),
            std::string::npos);
  EXPECT_EQ(Messages(), Texts{"Done."});
}

TEST_F(RunTest, ClearResultsMidRunLeavesLaterAddressesInTheEmptiedList) {
  AddDocument("/a.odt", "a@example.org");
  AddDocument("/b.odt", "b@example.org");
  int cleared_at = 0;
  t.loop.every_pass = [&] {
    if (cleared_at == 0 && t.results.RowCount() == 1) {
      t.results.Clear();
      cleared_at = t.loop.passes;
    }
  };
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.Texts(), Texts{"b@example.org"});
}

TEST_F(RunTest, FailingDocumentAddsNothingAndTheNextIsRead) {
  t.files.AddRow("/missing.odt");
  AddDocument("/b.odt", "b@example.org");
  PushButton7_Click(t.form);
  EXPECT_EQ(t.results.Texts(), Texts{"b@example.org"});
  EXPECT_EQ(t.errors.reports.size(), 3u);
}

TEST(WaitSeconds, LastsItsLengthAcrossMidnightWhileServingTheLoop) {
  struct Case {
    float start;
    float seconds;
    int passes;
  };
  for (Case c : {Case{36000.0f, 2.0f, 7}, Case{86399.0f, 2.0f, 7},
                 Case{100.0f, 0.0f, 0}}) {
    testing::TestForm t;
    t.clock.now = c.start;
    t.clock.step = 0.25f;
    WaitSeconds(t.form, c.seconds);
    EXPECT_EQ(t.loop.passes, c.passes) << c.start;
  }
}

}  // namespace
}  // namespace quill
