/*
 * Tests Form_Load against a fake host and a fake office suite. LoadingForm supplies column-less
 * lists, a scratch program folder and StartupSteps that record skins, pointer paths, captions and
 * icon calls. The tests check that the window and lists are set up, that a stored sample list is
 * kept, and that optional files change the look. They also check that each failing step is
 * reported with its statement number while the later steps still run, that an unreachable suite
 * ends start-up after the lists, and how product names are cut down to a title.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/form.h"
#include "platform/error.h"
#include "support/fake_host.h"
#include "support/fake_office.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::TestForm;

// A form as the window hands it to start-up: lists without columns.
struct LoadingForm : TestForm {
  // app_title is cleared so the tests can see that Form_Load sets it.
  LoadingForm() {
    form.ListView1 = &bare_files;
    form.ListView2 = &bare_results;
    form.app_title.clear();
    form.program_folder = folder.string();
    fs::create_directories(folder);
  }
  // The error_code overload keeps the clean-up from throwing out of the destructor.
  ~LoadingForm() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Parent folders are created first so that names like "Samples/a.odt" work; binary mode keeps
  // the bytes exact.
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  StartupSteps Steps() {
    StartupSteps steps;
    steps.apply_skin = [this](const std::string& s) { skins.push_back(s); };
    steps.load_hand_pointer = [this](const std::string& p) {
      cursors.push_back(p);
    };
    steps.set_caption = [this](const std::string& c) { caption = c; };
    steps.set_icon = [this] { ++icons; };
    return steps;
  }

  // Named by process id, so separate test processes do not share the folder; each LoadingForm
  // removes it again when destroyed.
  fs::path folder = fs::temp_directory_path() /
                    ("quill-startup-" + std::to_string(::getpid()));
  MemoryListView bare_files, bare_results;
  std::vector<std::string> skins, cursors;
  std::string caption;
  int icons = 0;
};

TEST(FormLoad, SetsUpTheWindowAndTheListsInOrder) {
  LoadingForm t;
  testing::FakeSuite suite;
  t.form.suite = &suite;
  EXPECT_EQ(Form_Load(t.form, t.Steps()), OfficeCheck::kReachable);

  EXPECT_TRUE(t.errors.reports.empty());
  EXPECT_TRUE(t.dialogs.messages.empty());
  EXPECT_EQ(t.caption, "Quillharrow");
  EXPECT_EQ(t.icons, 1);
  EXPECT_EQ(t.form.app_title, "Quillharrow");
  ASSERT_EQ(t.bare_files.ColumnCount(), 1);
  EXPECT_EQ(t.bare_files.ColumnHeader(1), " Writer File(s)");
  EXPECT_EQ(t.bare_files.ColumnWidth(1), 7000);
  ASSERT_EQ(t.bare_results.ColumnCount(), 1);
  EXPECT_EQ(t.bare_results.ColumnHeader(1), "Results");
  EXPECT_EQ(t.bare_results.ColumnWidth(1), 7000);
  EXPECT_EQ(t.bare_files.RowCount(), 0);
  EXPECT_EQ(t.bare_results.RowCount(), 0);
  // Without the optional files there is no skin and no pointer image.
  EXPECT_TRUE(t.skins.empty());
  EXPECT_TRUE(t.cursors.empty());
}

TEST(FormLoad, AStoredSampleListIsNotRebuilt) {
  LoadingForm t;
  testing::FakeSuite suite;
  t.form.suite = &suite;
  t.Write("Samples/a.odt", "x");
  // A non-empty Snapshot must survive Form_Load even though Samples/a.odt would give a different
  // list.
  t.settings.SaveSetting("Tarnwick", "Quillharrow", "Snapshot", "stored");
  Form_Load(t.form, t.Steps());
  EXPECT_EQ(t.settings.GetSetting("Tarnwick", "Quillharrow", "Snapshot", ""),
            "stored");
}

TEST(FormLoad, OptionalFilesBesideTheProgramChangeTheLook) {
  LoadingForm t;
  testing::FakeSuite suite;
  t.form.suite = &suite;
  // The skin step receives the file's text, while the pointer step receives the full path of
  // HAND-M.CUR.
  t.Write("x/o.cjs", "QWidget { color: red; }");
  t.Write("HAND-M.CUR", "cursor");
  Form_Load(t.form, t.Steps());
  EXPECT_EQ(t.skins, (std::vector<std::string>{"QWidget { color: red; }"}));
  EXPECT_EQ(t.cursors,
            (std::vector<std::string>{t.folder.string() + "/HAND-M.CUR"}));
}

TEST(ApplySkin, OnlyARegularFileCounts) {
  LoadingForm t;
  // A directory carrying the skin's name must not be applied.
  fs::create_directories(t.folder / "x" / "o.cjs");
  int applied = 0;
  ApplySkin(t.form, [&](const std::string&) { ++applied; });
  EXPECT_EQ(applied, 0);
}

// Each failing step is reported with its own statement number, and the steps
// after it still run.
TEST(FormLoad, AFailingStepIsReportedAndStartUpGoesOn) {
  struct Case {
    const char* what;
    int line;
  };
  // The statement numbers run from 100 in steps of 2, one per start-up step in order.
  for (const Case& c :
       {Case{"skin", 100}, Case{"cursor", 102}, Case{"settings", 104},
        Case{"caption", 106}, Case{"icon", 108}}) {
    SCOPED_TRACE(c.what);
    LoadingForm t;
    testing::FakeSuite suite;
    t.form.suite = &suite;
    t.Write("x/o.cjs", "sheet");
    t.Write("HAND-M.CUR", "cursor");
    StartupSteps steps = t.Steps();
    const std::string what = c.what;
    if (what == "skin") steps.apply_skin = [](const std::string&) { Raise(5); };
    if (what == "cursor") {
      steps.load_hand_pointer = [](const std::string&) {
        throw Error(481, "Invalid picture");
      };
    }
    // With no settings store the settings step raises 91.
    if (what == "settings") t.form.host.settings = nullptr;
    if (what == "caption")
      steps.set_caption = [](const std::string&) { Raise(5); };
    if (what == "icon") steps.set_icon = [] { Raise(5); };

    EXPECT_EQ(Form_Load(t.form, steps), OfficeCheck::kReachable);
    ASSERT_EQ(t.errors.reports.size(), 1u);
    // Each report names the procedure and statement between "\r\nin " and "\r\r".
    EXPECT_NE(t.errors.reports[0].find(
                  "\r\nin Brackenlode2021/08/31.Form1.Form_Load at line " +
                  std::to_string(c.line) + "\r\r"),
              std::string::npos)
        << t.errors.reports[0];
    // The title and the results header prove that the later steps still ran.
    EXPECT_EQ(t.form.app_title, "Quillharrow");
    EXPECT_EQ(t.bare_results.ColumnHeader(1), "Results");
  }
}

TEST(FormLoad, AnUnreachableSuiteEndsStartUpAfterTheLists) {
  LoadingForm t;
  // Without a suite the result is kEndProgram, with one message, the results column already made
  // and no error report.
  EXPECT_EQ(Form_Load(t.form, t.Steps()), OfficeCheck::kEndProgram);
  EXPECT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.bare_results.ColumnCount(), 1);
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(ApplicationTitle, DropsWordsDownToFortyCharacters) {
  struct Case {
    std::string product, title;
  };
  const std::string forty = "Alpha Beta Gamma Delta Epsilon Zeta Eta";  // 39
  // Besides the cut-offs, the cases show that one over-long word is kept whole and that non-ASCII
  // words are dropped the same way.
  for (const Case& c : std::vector<Case>{
           {"Quillharrow", "Quillharrow"},
           {"Quill Harrow", "Quill"},
           {"Quill Harrow Tool", "Quill Harrow"},
           {forty + "s", "Alpha Beta Gamma Delta Epsilon Zeta"},
           {forty + " Theta", forty},
           {forty + " Theta Iota Kappa", forty},
           {"Averyveryveryveryveryveryveryverylongword x",
            "Averyveryveryveryveryveryveryverylongword"},
           {"Æøå Æøå Æøå Æøå Æøå Æøå Æøå Æøå Æøå Æøå",
            "Æøå Æøå Æøå Æøå Æøå Æøå Æøå Æøå Æøå"},
           {"Æøåæøåæøå æøåæøåæøå æøåæøåæøå æøåæøåæøå x",
            "Æøåæøåæøå æøåæøåæøå æøåæøåæøå æøåæøåæøå"},
       }) {
    EXPECT_EQ(ApplicationTitleFrom(c.product), c.title) << c.product;
  }
}

}  // namespace
}  // namespace quill
