/*
 * Tests the form's file-list handlers end to end against TestForm, whose scripted dialogs, memory
 * settings, recording error sink, pointer and loop take the host's place. Four actions are
 * covered: adding picks from the open dialog, clearing, adding a folder tree by extension and
 * dropping paths. Each is checked for the rows it adds, the settings and pointer changes it makes,
 * and how a failing dialog, row or file is reported. Some tests re-enter a handler from inside a
 * yield to fix the order in which rows land.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "input/add_folder.h"
#include "input/faulty_file_system.h"
#include "input/file_system.h"
#include "model/form.h"
#include "platform/error.h"
#include "support/fake_host.h"
#include "support/temp_tree.h"

namespace quill {
namespace {

using ::testing::ElementsAre;
using testing::FaultyFileSystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::TempTree;
using testing::TestForm;

// A file list whose AddRow fails for one chosen text.
class RefusingListView : public MemoryListView {
 public:
  // Raises kErrInvalidCall instead of adding when text equals refused; any other text is added as
  // usual.
  int AddRow(const std::string& text) override {
    if (text == refused) Raise(kErrInvalidCall);
    return MemoryListView::AddRow(text);
  }
  std::string refused;
};

// Prefix of the MemorySettings keys, organization then application, so the saved extension sits
// under kSettings + "Extension".
const std::string kSettings = "Tarnwick/Quillharrow/";

TEST(PushButton1_Click, SetsUpTheDialogAndAddsTheSelection) {
  struct Case {
    std::string returned;
    std::vector<std::string> rows;
  };
  // A cancelled dialog returns "" and adds nothing. A NUL-joined folder and names become full
  // paths, the root giving "/a.odt" rather than "//a.odt".
  const Case cases[] = {
      {"", {}},
      {"/docs//a.odt", {"/docs//a.odt"}},  // a single pick is taken as it is
      {std::string("/docs\0a.odt\0b.odt", 17), {"/docs/a.odt", "/docs/b.odt"}},
      {std::string("/\0a.odt\0b.odt", 13), {"/a.odt", "/b.odt"}},
  };
  for (const Case& c : cases) {
    TestForm t;
    t.files.AddRow("/docs/a.odt");
    // Leftovers from an earlier use: the name must be cleared before the dialog is shown, while
    // filter choice 2 is kept.
    t.form.CommonDialog1.file_name = "left over";
    t.form.CommonDialog1.filter_index = 2;
    t.dialogs.open_results.push_back(c.returned);
    PushButton1_Click(t.form);
    ASSERT_EQ(t.dialogs.open_states.size(), 1u);
    const FileDialogState& shown = t.dialogs.open_states[0];
    EXPECT_EQ(shown.file_name, "");
    EXPECT_EQ(shown.flags, 0x280201);
    EXPECT_EQ(shown.title,
              "Add File(s) - Use Ctrl & Shift to select multiple files");
    EXPECT_EQ(shown.filter,
              "Writer Documents (*.odt;*.ott;*.sxw;*.stw)|*.odt;*.ott;*.sxw;"
              "*.stw|All Files (*.*)|*.*");
    EXPECT_EQ(shown.filter_index, 2);
    std::vector<std::string> expected{"/docs/a.odt"};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    // Picks are appended after the existing row, and the repeated /docs/a.odt is kept.
    EXPECT_EQ(t.files.Texts(), expected);
    EXPECT_THAT(t.dialogs.messages, IsEmpty());
    EXPECT_THAT(t.errors.reports, IsEmpty());
  }
}

TEST(PushButton1_Click, TooManyFilesPointsToTheFolderButton) {
  TestForm t;
  // The scripted dialog raises as an over-long selection does; the user gets a message box
  // pointing to the folder button and no error report.
  t.dialogs.open_throws = true;
  PushButton1_Click(t.form);
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text,
            "You've selected too many files to add.\r\rPlease try adding via "
            "the \"Add All\" button.");
  EXPECT_EQ(t.dialogs.messages[0].buttons, Buttons::kOk);
  EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
  EXPECT_EQ(t.files.RowCount(), 0);
  EXPECT_THAT(t.errors.reports, IsEmpty());
}

TEST(PushButton1_Click, OtherDialogFailuresGetTheErrorReport) {
  class BrokenDialogs : public testing::ScriptedDialogs {
   public:
    void ShowOpen(FileDialogState&) override { Raise(kErrInvalidCall); }
  };
  TestForm t;
  BrokenDialogs dialogs;
  // A dialog raising any other error goes to the error report with procedure and line, and no
  // message box is shown.
  t.form.host.dialogs = &dialogs;
  PushButton1_Click(t.form);
  EXPECT_EQ(t.files.RowCount(), 0);
  EXPECT_THAT(dialogs.messages, IsEmpty());
  ASSERT_EQ(t.errors.reports.size(), 1u);
  EXPECT_THAT(t.errors.reports[0],
              HasSubstr("Invalid procedure call or argument\r\nin "
                        "Brackenlode2021/08/31.Form1.PushButton1_Click at line "
                        "102"));
}

TEST(PushButton1_Click, AFailingRowIsReportedAndTheRestAdded) {
  TestForm t;
  RefusingListView files;
  files.refused = "/d/b.odt";
  t.form.ListView1 = &files;
  // 2 + 1 + 5 + 1 + 5 + 1 + 5 = 20 bytes: folder "/d" and three names, of which only b is refused.
  t.dialogs.open_results.push_back(std::string("/d\0a.odt\0b.odt\0c.odt", 20));
  PushButton1_Click(t.form);
  // The refused row is reported once and the handler goes on to add c.
  EXPECT_THAT(files.Texts(), ElementsAre("/d/a.odt", "/d/c.odt"));
  ASSERT_EQ(t.errors.reports.size(), 1u);
  EXPECT_THAT(t.errors.reports[0],
              HasSubstr("in Brackenlode2021/08/31.Form1.PushButton1_Click "));
}

TEST(PushButton3_Click, ClearsUnlessBusy) {
  TestForm t;
  t.files.AddRow("/a.odt");
  t.results.AddRow("a@example.com");
  // While the pointer shows the hourglass the clear is ignored. With the default pointer ListView1
  // is emptied and the results list is left alone. A second clear on the empty list is harmless.
  t.pointer.value = kPointerHourglass;
  PushButton3_Click(t.form);
  EXPECT_EQ(t.files.RowCount(), 1);
  t.pointer.value = kPointerDefault;
  PushButton3_Click(t.form);
  PushButton3_Click(t.form);
  EXPECT_EQ(t.files.RowCount(), 0);
  EXPECT_EQ(t.results.RowCount(), 1);
  EXPECT_THAT(t.dialogs.messages, IsEmpty());
}

// Docs: a.odt, ~lock.odt, b.txt, noext, .hidden.odt (34), .locked.odt (35),
// Sub/c.odt.
struct DocsTree {
  DocsTree() {
    t.File("Docs/a.odt");
    t.File("Docs/~lock.odt");
    t.File("Docs/b.txt");
    t.File("Docs/noext");
    t.File("Docs/.hidden.odt");
    chmod(t.File("Docs/.locked.odt").c_str(), 0444);
    t.File("Docs/Sub/c.odt");
  }
  std::string Docs(const std::string& rest = "") const {
    return t.Path("Docs") + rest;
  }
  TempTree t;
};

TEST(PushButton4_Click, CancelAtTheExtensionPromptChangesNothing) {
  TestForm t;
  // No input is scripted, so the prompt comes back cancelled: nothing is saved and no folder
  // picker opens. The prompt's default is "odt".
  PushButton4_Click(t.form);
  ASSERT_EQ(t.dialogs.input_prompts.size(), 1u);
  EXPECT_EQ(std::get<0>(t.dialogs.input_prompts[0]),
            "Enter file extension to load:\r\r(* for all files, txt for all "
            "txt files, doc for all doc files, etc.)");
  EXPECT_EQ(std::get<1>(t.dialogs.input_prompts[0]), "Quillharrow");
  EXPECT_EQ(std::get<2>(t.dialogs.input_prompts[0]), "odt");
  EXPECT_THAT(t.dialogs.folder_requests, IsEmpty());
  EXPECT_THAT(t.settings.values, IsEmpty());
}

TEST(PushButton4_Click, ExtensionIsKeptWhenThePickerIsCancelled) {
  TestForm t;
  t.settings.values[kSettings + "LastFolder"] = "/old";
  t.dialogs.inputs.push_back("txt");
  // The extension is saved before the folder picker opens, so cancelling the picker keeps it.
  // LastFolder is left as it was and gives the picker its starting folder.
  PushButton4_Click(t.form);
  EXPECT_EQ(t.settings.values[kSettings + "Extension"], "txt");
  EXPECT_EQ(t.settings.values[kSettings + "LastFolder"], "/old");
  ASSERT_EQ(t.dialogs.folder_requests.size(), 1u);
  EXPECT_EQ(t.dialogs.folder_requests[0],
            std::make_pair(std::string("Please select folder:"),
                           std::string("/old")));
  EXPECT_THAT(t.pointer.history, IsEmpty());
  PushButton4_Click(t.form);
  // The next prompt offers the saved extension as its default.
  EXPECT_EQ(std::get<2>(t.dialogs.input_prompts[1]), "txt");
  EXPECT_EQ(t.files.RowCount(), 0);
}

TEST(PushButton4_Click, AddsMatchingFilesOfTheTreeFolderByFolder) {
  struct Case {
    std::string ext;
    std::vector<std::string> rows;  // relative to Docs
  };
  // Matching ignores case, "*" takes every file, and an extension given with its dot matches
  // nothing. ~lock.odt and .hidden.odt are never added, while .locked.odt is. Rows go folder by
  // folder, each folder's files in name order.
  const Case cases[] = {
      {"odt", {"/.locked.odt", "/a.odt", "/Sub/c.odt"}},
      {"ODT", {"/.locked.odt", "/a.odt", "/Sub/c.odt"}},
      {"*", {"/.locked.odt", "/a.odt", "/b.txt", "/noext", "/Sub/c.odt"}},
      {".odt", {}},
  };
  DocsTree d;
  for (const Case& c : cases) {
    TestForm t;
    t.dialogs.inputs.push_back(c.ext);
    t.dialogs.folders.push_back(d.Docs());
    PushButton4_Click(t.form);
    std::vector<std::string> expected;
    for (const auto& r : c.rows) expected.push_back(d.Docs(r));
    EXPECT_EQ(t.files.Texts(), expected) << c.ext;
    // The chosen folder is saved as LastFolder and kept on the form, and the pointer shows the
    // hourglass only during the walk.
    EXPECT_EQ(t.settings.values[kSettings + "LastFolder"], d.Docs());
    EXPECT_EQ(t.form.remembered_folder, d.Docs());
    EXPECT_THAT(t.pointer.history,
                ElementsAre(kPointerHourglass, kPointerDefault));
    EXPECT_THAT(t.errors.reports, IsEmpty());
    // ExpandFolderByExtension on its own gives the same list the handler added.
    EXPECT_EQ(ExpandFolderByExtension(d.Docs(), c.ext, t.form.host), expected);
  }
}

TEST(PushButton4_Click, SameFolderTwiceAddsEverythingTwice) {
  DocsTree d;
  TestForm t;
  for (int i = 0; i < 2; ++i) {
    t.dialogs.inputs.push_back("txt");
    t.dialogs.folders.push_back(d.Docs());
    PushButton4_Click(t.form);
  }
  // Nothing is deduplicated across runs.
  EXPECT_THAT(t.files.Texts(), ElementsAre(d.Docs("/b.txt"), d.Docs("/b.txt")));
}

TEST(PushButton4_Click, DriveRootGivesSingleSeparators) {
  DocsTree d;
  FaultyFileSystem fs(d.Docs());  // Docs seen as "/"
  ScopedFileSystem use(fs);
  TestForm t;
  t.dialogs.inputs.push_back("odt");
  t.dialogs.folders.push_back("/");
  PushButton4_Click(t.form);
  // With Docs seen as "/", each path starts with a single slash.
  EXPECT_THAT(t.files.Texts(),
              ElementsAre("/.locked.odt", "/a.odt", "/Sub/c.odt"));
}

TEST(PushButton4_Click, UnreadableFolderAddsNothingAndSaysNothing) {
  DocsTree d;
  FaultyFileSystem fs;
  // A denied chosen folder is dropped silently, as in the walk tests, and the pointer still
  // returns to default.
  fs.subfolder_failures[d.Docs()] = {kErrPermissionDenied, 0};
  ScopedFileSystem use(fs);
  TestForm t;
  t.dialogs.inputs.push_back("odt");
  t.dialogs.folders.push_back(d.Docs());
  PushButton4_Click(t.form);
  EXPECT_EQ(t.files.RowCount(), 0);
  EXPECT_THAT(t.errors.reports, IsEmpty());
  EXPECT_THAT(t.dialogs.messages, IsEmpty());
  EXPECT_EQ(t.pointer.value, kPointerDefault);
}

TEST(PushButton4_Click, AFileThatFailsIsReportedAndSkipped) {
  DocsTree d;
  FaultyFileSystem fs;
  // Reading a.odt's attributes fails; only that file is skipped and it is reported under
  // PushButton4_Click.
  fs.attribute_failures[d.Docs("/a.odt")] = kErrPathFileAccess;
  ScopedFileSystem use(fs);
  TestForm t;
  t.dialogs.inputs.push_back("odt");
  t.dialogs.folders.push_back(d.Docs());
  PushButton4_Click(t.form);
  EXPECT_THAT(t.files.Texts(),
              ElementsAre(d.Docs("/.locked.odt"), d.Docs("/Sub/c.odt")));
  ASSERT_EQ(t.errors.reports.size(), 1u);
  EXPECT_THAT(t.errors.reports[0],
              HasSubstr("in Brackenlode2021/08/31.Form1.PushButton4_Click at "
                        "line "));
  EXPECT_EQ(t.pointer.value, kPointerDefault);
}

TEST(PushButton4_Click, ASecondScanDuringTheWalkAddsItsRowsFirst) {
  DocsTree d;
  TestForm t;
  t.dialogs.inputs = {"odt", "txt"};
  t.dialogs.folders = {d.Docs(), d.Docs()};
  // At the first yield of the odt run a second click runs a whole txt scan, whose row lands before
  // the outer run's rows. Each run sets the hourglass on entry and the default on exit, so the
  // history nests.
  t.loop.At(1, [&] { PushButton4_Click(t.form); });
  PushButton4_Click(t.form);
  EXPECT_THAT(t.files.Texts(),
              ElementsAre(d.Docs("/b.txt"), d.Docs("/.locked.odt"),
                          d.Docs("/a.odt"), d.Docs("/Sub/c.odt")));
  EXPECT_THAT(t.pointer.history,
              ElementsAre(kPointerHourglass, kPointerHourglass, kPointerDefault,
                          kPointerDefault));
}

TEST(ListView1_OLEDragDrop, FilesAsTheyAreFoldersExpanded) {
  DocsTree d;
  d.t.File("Other/x.txt");
  TestForm t;
  // A dropped file is added as given, even when missing or named like a lock file. A folder, with
  // or without a trailing slash, expands to what a "*" scan gives, in walk order, and duplicates
  // stay.
  const std::vector<std::string> dropped = {"/nowhere/~$a.odt", d.Docs() + "/",
                                            d.Docs("/Sub/c.odt"),
                                            d.t.Path("Other")};
  ListView1_OLEDragDrop(t.form, dropped);
  const std::vector<std::string> expected = {
      "/nowhere/~$a.odt",   d.Docs("/.locked.odt"), d.Docs("/a.odt"),
      d.Docs("/b.txt"),     d.Docs("/noext"),       d.Docs("/Sub/c.odt"),
      d.Docs("/Sub/c.odt"), d.t.Path("Other/x.txt")};
  EXPECT_EQ(t.files.Texts(), expected);
  EXPECT_EQ(ExpandDroppedPaths(dropped, t.form.host), expected);
  // A drop leaves the pointer untouched.
  EXPECT_THAT(t.pointer.history, IsEmpty());
  EXPECT_THAT(t.errors.reports, IsEmpty());
}

TEST(ListView1_OLEDragDrop, ClearListDuringALaterFolderActs) {
  TempTree tree;
  tree.File("A/a.odt");
  tree.File("B/b.odt");
  TestForm t;
  // Pass 1 belongs to A's walk, pass 2 to B's.
  t.loop.At(2, [&] { PushButton3_Click(t.form); });
  ListView1_OLEDragDrop(t.form, {tree.Path("A"), tree.Path("B")});
  // The clear at B's yield removes a.odt, already added from A, and b.odt is added after it.
  EXPECT_THAT(t.files.Texts(), ElementsAre(tree.Path("B/b.odt")));
}

TEST(ListView1_OLEDragDrop, AFailingRowIsReportedAndTheDropGoesOn) {
  TestForm t;
  RefusingListView files;
  files.refused = "/b.odt";
  t.form.ListView1 = &files;
  // The refused row is reported under ListView1_OLEDragDrop and the drop goes on to add c.
  ListView1_OLEDragDrop(t.form, {"/a.odt", "/b.odt", "/c.odt"});
  EXPECT_THAT(files.Texts(), ElementsAre("/a.odt", "/c.odt"));
  ASSERT_EQ(t.errors.reports.size(), 1u);
  EXPECT_THAT(t.errors.reports[0], HasSubstr("Form1.ListView1_OLEDragDrop "));
}

}  // namespace
}  // namespace quill
