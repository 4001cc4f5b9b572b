/*
 * Exercises the form's result-list handlers: the two save buttons, the Delete key on the list and
 * the Clear Results button. Both save buttons share one file dialog, so each save test runs once
 * per button through kSaveButtons. Both buttons are expected to set up the dialog, change the
 * pointer and handle errors the same way; they differ only in when the overwrite question comes. A
 * test form supplies scripted dialogs that hand out queued file names and answers, a pointer that
 * records each change, and a loop that can run code at a set pass to mimic the user acting
 * mid-save.
 */
#include <gtest/gtest.h>

#include "model/form.h"
#include "output/output_fixture.h"

namespace quill {
namespace {

using testing::Fill;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::TestForm;

using Handler = void (*)(Form1&);

// Pairs a handler with its name. Location gives the prefix its error reports carry, which is
// followed by a location number.
struct SaveButton {
  const char* name;
  Handler click;
  std::string Location() const {
    return std::string("Form1.") + name + " at line ";
  }
};
const SaveButton kSaveButtons[] = {{"PushButton2_Click", PushButton2_Click},
                                   {"PushButton6_Click", PushButton6_Click}};

TEST(SaveButtons, SetUpTheSharedDialogKeepingNameAndFilterIndex) {
  for (const SaveButton& b : kSaveButtons) {
    SCOPED_TRACE(b.name);
    TestForm t;
    t.form.CommonDialog1.file_name = "/home/ann/last.odt";
    t.form.CommonDialog1.filter_index = 2;
    // With no file name queued, the scripted save dialog returns as cancelled.
    b.click(t.form);  // cancelled
    ASSERT_EQ(t.dialogs.save_states.size(), 1u);
    const FileDialogState& shown = t.dialogs.save_states[0];
    EXPECT_EQ(shown.flags, 0x280201);
    EXPECT_EQ(shown.title, "Save");
    EXPECT_EQ(shown.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    // The previous file name and filter index stay in the dialog, so the user starts from their
    // last choice.
    EXPECT_EQ(shown.file_name, "/home/ann/last.odt");
    EXPECT_EQ(shown.filter_index, 2);
    // Cancelled: nothing asked, nothing written, pointer untouched.
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_TRUE(t.pointer.history.empty());
  }
}

TEST(SaveButtons, SaveUnderTheHourglassToTheNameAsTyped) {
  for (const SaveButton& b : kSaveButtons) {
    SCOPED_TRACE(b.name);
    ScratchDir dir;
    TestForm t;
    Fill(t.results, {}, {{"a@b.cd"}}, {1});
    int pointer_while_saving = -1;
    // Sampling the pointer at each loop pass shows the value it holds while the writer yields.
    t.loop.every_pass = [&] { pointer_while_saving = t.pointer.value; };
    t.dialogs.save_results.push_back(dir / "results");
    b.click(t.form);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"results"});
    EXPECT_EQ(pointer_while_saving, kPointerHourglass);
    // The pointer is set once before the save and once after, and at no other time.
    EXPECT_EQ(t.pointer.history, (std::vector<int>{11, 1}));
    EXPECT_TRUE(t.errors.reports.empty());
    EXPECT_TRUE(t.dialogs.messages.empty());
  }
}

// The spaced-text button asks before the hourglass; the comma writer asks
// under it. Either way No keeps the file and ends quietly.
TEST(SaveButtons, OverwriteQuestion) {
  for (const SaveButton& b : kSaveButtons) {
    for (Answer answer : {Answer::kNo, Answer::kYes}) {
      SCOPED_TRACE(b.name);
      ScratchDir dir;
      TestForm t;
      const std::string path = dir / "out.txt";
      testing::WriteBytes(path, "old\r\n");
      t.dialogs.save_results.push_back(path);
      t.dialogs.answers.push_back(answer);
      std::vector<int> pointer_at_question;
      t.dialogs.on_message = [&](const std::string&) {
        pointer_at_question.push_back(t.pointer.value);
      };
      b.click(t.form);
      ASSERT_EQ(t.dialogs.messages.size(), 1u);
      EXPECT_EQ(t.dialogs.messages[0].text,
                "Are you sure you wish to overwrite " + path + " ?");
      EXPECT_EQ(t.dialogs.messages[0].buttons, Buttons::kYesNo);
      EXPECT_TRUE(t.dialogs.messages[0].default_yes);
      EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
      // PushButton2_Click is the comma writer, so it asks after the pointer has changed. The
      // spaced writer asks first and, on No, never touches the pointer.
      const bool comma = b.click == PushButton2_Click;
      EXPECT_EQ(pointer_at_question[0],
                comma ? kPointerHourglass : kPointerDefault);
      if (answer == Answer::kNo) {
        EXPECT_EQ(ReadBytes(path), "old\r\n");
        EXPECT_EQ(t.pointer.history,
                  (comma ? std::vector<int>{11, 1} : std::vector<int>{}));
      } else {
        // The results list is empty here: the comma writer writes nothing for no rows, while the
        // spaced writer still writes its header line.
        EXPECT_EQ(ReadBytes(path), comma ? "" : "Results\t\r\n");
      }
    }
  }
}

// A save dialog that raises instead of returning, used to show that the handler reports the error
// and does not fall back to the dialog's previous file name.
class ThrowingSaveDialogs : public testing::ScriptedDialogs {
 public:
  void ShowSave(FileDialogState& state) override { Raise(kErrInvalidCall); }
};

TEST(SaveButtons, AFailingDialogNeverSavesToTheLastName) {
  for (const SaveButton& b : kSaveButtons) {
    SCOPED_TRACE(b.name);
    ScratchDir dir;
    TestForm t;
    ThrowingSaveDialogs dialogs;
    t.form.host.dialogs = &dialogs;
    // Any file written would appear in the scratch folder, which must stay empty.
    t.form.CommonDialog1.file_name = dir / "earlier.txt";
    b.click(t.form);
    ASSERT_EQ(t.errors.reports.size(), 1u);
    EXPECT_NE(t.errors.reports[0].find(b.Location() + "102"),
              std::string::npos);
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST(SaveButtons, WriterFailuresStayInTheWriterAndTheArrowComesBack) {
  for (const SaveButton& b : kSaveButtons) {
    SCOPED_TRACE(b.name);
    ScratchDir dir;
    TestForm t;
    // The subfolder does not exist, so the writer cannot create the file.
    t.dialogs.save_results.push_back(dir / "missing/out.txt");
    b.click(t.form);
    ASSERT_FALSE(t.errors.reports.empty());
    for (const auto& report : t.errors.reports) {
      // Reports from the writer name the writer's own location, not the handler's.
      EXPECT_EQ(report.find("Form1."), std::string::npos);
    }
    EXPECT_EQ(t.pointer.history, (std::vector<int>{11, 1}));
  }
}

TEST(ListView2_KeyDown, RemovesOnlyTheSelectedRowOnDelete) {
  struct Case {
    const char* what;
    int key;
    int pointer;
    int selected;  // 0: none
    std::vector<std::string> left;
  };
  const std::vector<std::string> all = {"a@b.cd", "e@f.gh", "i@j.kl"};
  // Key 46 removes the selected row, counted from 1, unless the pointer is the hourglass. Key 8,
  // or no selection, leaves the list as it was.
  const Case cases[] = {
      {"Delete", 46, kPointerDefault, 2, {"a@b.cd", "i@j.kl"}},
      {"Delete under the arrow", 46, kPointerArrow, 1, {"e@f.gh", "i@j.kl"}},
      {"Delete under the hourglass", 46, kPointerHourglass, 2, all},
      {"Backspace", 8, kPointerDefault, 2, all},
      {"no selection", 46, kPointerDefault, 0, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestForm t;
    Fill(t.results, {}, {{all[0]}, {all[1]}, {all[2]}});
    if (c.selected) t.results.SetSelected(c.selected, true);
    t.pointer.value = c.pointer;
    ListView2_KeyDown(t.form, c.key);
    EXPECT_EQ(t.results.Texts(), c.left);
    EXPECT_TRUE(t.errors.reports.empty());
  }
  TestForm empty;
  // Delete on an empty list does nothing and reports nothing.
  ListView2_KeyDown(empty.form, 46);
  EXPECT_EQ(empty.results.RowCount(), 0);
}

TEST(PushButton9_Click, ClearsEvenUnderTheHourglassAndMidSave) {
  ScratchDir dir;
  TestForm t;
  Fill(t.results, {}, {{"a@b.cd"}, {"e@f.gh"}});
  t.pointer.value = kPointerHourglass;
  PushButton9_Click(t.form);
  EXPECT_EQ(t.results.RowCount(), 0);
  // Clearing leaves the single Results column header in place.
  EXPECT_EQ(t.results.ColumnHeader(1), "Results");

  // Pressed while a comma save yields at its first row.
  TestForm saving;
  Fill(saving.results, {}, {{"a@b.cd"}, {"e@f.gh"}});
  saving.dialogs.save_results.push_back(dir / "out.csv");
  // Clearing at the comma writer's first yield makes its two later row reads fail, giving two
  // reports, yet the pointer is still restored.
  saving.loop.At(1, [&] { PushButton9_Click(saving.form); });
  PushButton2_Click(saving.form);
  EXPECT_EQ(saving.results.RowCount(), 0);
  EXPECT_EQ(testing::ReportLines(saving.errors), (std::vector<int>{120, 120}));
  EXPECT_EQ(saving.pointer.history, (std::vector<int>{11, 1}));
}

}  // namespace
}  // namespace quill
