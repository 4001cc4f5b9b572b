/*
 * Drives the main window through the TestWindow harness: each test builds a window, calls Start,
 * then presses buttons or sends mouse, key and drag events, and checks the two lists, the pointer
 * state, the recorded dialog messages and the error reports. Fake dialogs get their answers,
 * inputs, folders and file picks queued before the click that uses them; a dialog with nothing
 * queued acts as cancelled. TempFolder puts real files on disk for the tests that read folders.
 * RunningWindow prepares an extraction run over in-memory documents, and the clock's on_read hook
 * lets a test act between document reads.
 */
#include "gui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/window_test_support.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::FakeSuite;
using testing::RowCentre;
using testing::SendMouse;
using testing::TestWindow;
using Texts = std::vector<std::string>;

// Reads column 0 of every top-level row in display order, so one Texts value can check a whole
// list; an empty list gives an empty vector.
Texts RowTexts(QTreeWidget* list) {
  Texts texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    texts.push_back(list->topLevelItem(i)->text(0).toStdString());
  }
  return texts;
}

// The next widget that Tab reaches; a list's own parts take no focus.
QWidget* NextTabStop(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  // Stopping when the chain comes back to `widget` keeps a chain with no other Tab stop from
  // looping forever; the result is then `widget` itself.
  while (next != nullptr && next != widget &&
         !(next->focusPolicy() & Qt::TabFocus)) {
    next = next->nextInFocusChain();
  }
  return next;
}

// Makes a fresh folder under the system temp folder and removes it with all its contents when
// destroyed; the name joins the process id and a counter, so the second folder made in process
// 4321 is quill-gui-4321-1.
class TempFolder {
 public:
  TempFolder()
      : path_(fs::temp_directory_path() /
              ("quill-gui-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter_++))) {
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // Creating the parent folders first lets names such as "Samples/a.odt" or "drop/sub/b.txt" be
    // written in one call.
    fs::create_directories((path_ / name).parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path_ / name, std::ios::binary) << text;
    // The returned full path is what the tests expect to see as a row's text.
    return (path_ / name).string();
  }
  std::string path() const { return path_.string(); }

 private:
  // Shared by all instances, so two folders in one test never share a name.
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(MainWindow, LaysOutTheControlsInPixelsOfFifteenTwips) {
  TestWindow t;
  t.Start();
  ASSERT_TRUE(t.window->isVisible());
  EXPECT_EQ(t.window->windowTitle(), QStringLiteral("Quillharrow"));
  // Expected client size, matched again by the screenshot test in program_test.cc.
  EXPECT_EQ(t.window->size(), QSize(536, 529));
  EXPECT_TRUE(t.window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(t.window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(t.form().app_title, "Quillharrow");

  struct Control {
    const char* name;
    QRect geometry;
    const char* text;
  };
  // Rows are in expected Tab order and each geometry is x, y, width, height; a null text marks a
  // list view, which uses 9 points where buttons use 11.25.
  const Control controls[] = {
      {"ListView1", {8, 8, 520, 169}, nullptr},
      {"ListView2", {8, 285, 520, 169}, nullptr},
      {"PushButton1", {8, 183, 256, 27}, "Add Writer File(s)"},
      {"PushButton4", {272, 183, 256, 27}, "Add All Writer File(s) In Folder"},
      {"PushButton3", {8, 217, 256, 27}, "Clear List"},
      {"PushButton7",
       {8, 251, 520, 27},
       "Start Extracting Emails From Writer Document(s)"},
      {"PushButton6", {8, 460, 256, 27}, "Save Results As Text File"},
      {"PushButton2", {272, 460, 256, 27}, "Save As Comma Delimited"},
      {"PushButton5", {8, 494, 256, 27}, "Copy Results To Clipboard"},
      {"PushButton9", {272, 494, 256, 27}, "Clear Results"},
      {"PushButton8", {272, 217, 256, 27}, "Load Sample/Example Files"},
  };
  QWidget* previous = nullptr;
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = t.window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_TRUE(widget->font().bold());
    if (c.text != nullptr) {
      // The cast is reached only for rows with text, and those are all buttons.
      EXPECT_EQ(static_cast<QPushButton*>(widget)->text(),
                QString::fromLatin1(c.text));
      EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 11.25);
    } else {
      EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 9);
    }
    // Tab order follows the table.
    if (previous != nullptr) {
      EXPECT_EQ(NextTabStop(previous), widget);
    }
    previous = widget;
  }

  QTreeWidget* files = t.List(1);
  QTreeWidget* results = t.List(2);
  EXPECT_EQ(files->headerItem()->text(0), QStringLiteral(" Writer File(s)"));
  EXPECT_EQ(results->headerItem()->text(0), QStringLiteral("Results"));
  EXPECT_EQ(files->header()->sectionSize(0), 467);
  EXPECT_EQ(results->header()->sectionSize(0), 467);
  EXPECT_EQ(files->topLevelItemCount(), 0);
  EXPECT_TRUE(
      files->toolTip().startsWith(QStringLiteral("Drag and drop files here.")));
  EXPECT_TRUE(
      results->toolTip().startsWith(QStringLiteral("Double-click item")));

  // Results carry a check box the user may tick; file rows do not.
  t.form().ListView1->AddRow("/docs/a.odt");
  // ListView rows count from 1 while QTreeWidget counts from 0: Checked(1) reports on
  // topLevelItem(0).
  t.form().ListView2->AddRow("a@example.com");
  // File rows carry no check state at all, not just an unchecked one.
  EXPECT_FALSE(files->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
  EXPECT_EQ(results->topLevelItem(0)->checkState(0), Qt::Unchecked);
  results->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(t.form().ListView2->Checked(1));
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, AStoredSampleListIsKeptAtStartUp) {
  TempFolder folder;
  folder.Write("Samples/a.odt", "x");
  TestWindow t(folder.path());
  // A Snapshot is already stored before Start, and a sample exists, yet the stored value must stay
  // "kept".
  t.settings.SaveSetting("Tarnwick", "Quillharrow", "Snapshot", "kept");
  t.Start();
  EXPECT_EQ(t.settings.GetSetting("Tarnwick", "Quillharrow", "Snapshot", ""),
            "kept");
  EXPECT_TRUE(t.window->isVisible());
}

TEST(MainWindow, ASkinFileStylesTheWindow) {
  TempFolder folder;
  // The skin file's text must become the window's style sheet unchanged.
  folder.Write("x/o.cjs", "QPushButton { color: #123456; }");
  TestWindow t(folder.path());
  t.Start();
  EXPECT_EQ(t.window->styleSheet(),
            QStringLiteral("QPushButton { color: #123456; }"));
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, WithoutTheSuiteTheWindowIsNeverShown) {
  for (bool yes : {false, true}) {
    // The suite cannot be reached, so Load must end the program whichever answer the user gives.
    TestWindow t("/nonexistent-quill", FakeSuite::Reach::kThrows);
    t.dialogs.answers.push_back(yes ? Answer::kYes : Answer::kNo);
    EXPECT_EQ(t.window->Load(), OfficeCheck::kEndProgram);
    EXPECT_FALSE(t.window->isVisible());
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the error line.
    EXPECT_EQ(t.dialogs.messages[0].text.rfind("Error 214878392\r\n", 0), 0u);
    // Only a Yes answer opens something through the shell.
    EXPECT_EQ(t.shell.opened.size(), yes ? 1u : 0u);
    // Not a close: the end-program path is the caller's to take.
    EXPECT_EQ(t.ended, 0);
  }
}

TEST(MainWindow, AFreshStartStoresTheSampleListInTheSettings) {
  // A settings folder of this test's own, so that nothing is stored yet.
  QTemporaryDir settings_dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     settings_dir.path());
  TempFolder with_samples;
  with_samples.Write("Samples/a.odt", "x");
  TempFolder without_samples;
  // The folder without samples starts first and stores an empty list; the second start must build
  // the list again.
  for (const TempFolder* folder : {&without_samples, &with_samples}) {
    TestWindow t(folder->path());
    // Swaps in the real QSettings store so the stored value can be read back below with QSettings.
    t.window->form().host.settings = &t.qt_settings;
    t.Start();
    EXPECT_TRUE(t.window->isVisible());
    EXPECT_TRUE(t.errors.reports.empty());
  }
  QSettings stored(QSettings::IniFormat, QSettings::UserScope,
                   QStringLiteral("Tarnwick"), QStringLiteral("Quillharrow"));
  // The folder without samples stored an empty list; the next start, with
  // samples, built it again.
  EXPECT_FALSE(stored.value(QStringLiteral("Snapshot")).toString().isEmpty());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     qEnvironmentVariable("QUILL_TEST_SETTINGS_DIR"));
}

TEST(MainWindow, SampleButtonLoadsTheSamplesAndOffersTheFolder) {
  TempFolder folder;
  const std::string sample = folder.Write("Samples/a.odt", "x");
  TestWindow t(folder.path());
  t.Start();
  // One answer is used per click, so of the two offers to open the folder exactly one is taken.
  t.dialogs.answers = {Answer::kNo, Answer::kYes};
  QTest::mouseClick(t.Button(8), Qt::LeftButton);
  QTest::mouseClick(t.Button(8), Qt::LeftButton);
  // After two clicks the sample is listed only once.
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{sample}));
  ASSERT_EQ(t.dialogs.messages.size(), 2u);
  EXPECT_EQ(t.shell.opened.size(), 1u);
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, AddFilesTakesASeveralFileSelectionOrRefusesATooLongOne) {
  TestWindow t;
  t.Start();
  // The length argument keeps the embedded NULs: "/docs" (5) + NUL + "a.odt" (5) + NUL + "b.odt"
  // (5) is 17; the folder then joins each name, giving /docs/a.odt and /docs/b.odt.
  t.dialogs.open_results.push_back(std::string("/docs\0a.odt\0b.odt", 17));
  QTest::mouseClick(t.Button(1), Qt::LeftButton);
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{"/docs/a.odt", "/docs/b.odt"}));

  // A throwing dialog must leave the two rows already listed and show the too-many-files message.
  t.dialogs.open_throws = true;
  QTest::mouseClick(t.Button(1), Qt::LeftButton);
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 2);
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(
      t.dialogs.messages[0].text.rfind("You've selected too many files", 0),
      0u);
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, FolderButtonAsksForAnExtensionAndAFolder) {
  TempFolder folder;
  const std::string doc = folder.Write("docs/a.odt", "x");
  folder.Write("docs/b.txt", "x");
  TestWindow t;
  t.Start();
  // Cancelled at the prompt, then at the folder picker.
  QTest::mouseClick(t.Button(4), Qt::LeftButton);
  t.dialogs.inputs.push_back("odt");
  QTest::mouseClick(t.Button(4), Qt::LeftButton);
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 0);
  EXPECT_EQ(t.dialogs.input_prompts.size(), 2u);

  t.dialogs.inputs.push_back("odt");
  // Only a.odt matches the extension; b.txt in the same folder stays out.
  t.dialogs.folders.push_back(folder.path() + "/docs");
  QTest::mouseClick(t.Button(4), Qt::LeftButton);
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{doc}));
  // The pointer must be back to default once the folder scan ends.
  EXPECT_EQ(t.form().Pointer(), kPointerDefault);
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, ADroppedFolderBringsInItsFiles) {
  TempFolder folder;
  const std::string a = folder.Write("drop/a.odt", "x");
  const std::string b = folder.Write("drop/sub/b.txt", "x");
  const std::string loose = folder.Write("loose.odt", "x");
  TestWindow t;
  t.Start();
  QMimeData data;
  data.setUrls(
      {QUrl::fromLocalFile(QString::fromStdString(loose)),
       QUrl::fromLocalFile(QString::fromStdString(folder.path() + "/drop/"))});
  // An accepted drag enter is needed before the viewport takes the drop.
  QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(t.List(1)->viewport(), &enter);
  QDropEvent drop(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(t.List(1)->viewport(), &drop);
  // QTRY_COMPARE keeps processing events until the count is reached or it times out, so rows added
  // after the event returns are still seen.
  QTRY_COMPARE(t.List(1)->topLevelItemCount(), 3);
  // The loose file comes first in URL order, then the folder's files, including b.txt in a
  // subfolder even though its extension differs.
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{loose, a, b}));
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, AddFilesAsksWithTheDialogAndAddsThePick) {
  TestWindow t;
  t.Start();
  // No result is queued, so this first pick is cancelled and adds nothing.
  QTest::mouseClick(t.Button(1), Qt::LeftButton);
  ASSERT_EQ(t.dialogs.open_states.size(), 1u);
  EXPECT_EQ(t.dialogs.open_states[0].title,
            "Add File(s) - Use Ctrl & Shift to select multiple files");
  EXPECT_EQ(t.dialogs.open_states[0].filter,
            "Writer Documents (*.odt;*.ott;*.sxw;*.stw)|*.odt;*.ott;*.sxw;*."
            "stw|All Files (*.*)|*.*");
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 0);

  t.dialogs.open_results.push_back("/docs/a.odt");
  QTest::mouseClick(t.Button(1), Qt::LeftButton);
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{"/docs/a.odt"}));
  EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST(MainWindow, StartWithNoFilesSaysSo) {
  TestWindow t;
  t.Start();
  QTest::mouseClick(t.Button(7), Qt::LeftButton);
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text, "No files added.");
  EXPECT_EQ(t.dialogs.messages[0].caption, "Quillharrow");
  // With nothing listed, the run must not begin.
  EXPECT_FALSE(t.form().IsExtracting);
}

TEST(MainWindow, ClearButtonsEmptyTheirListOnly) {
  TestWindow t;
  t.Start();
  t.form().ListView1->AddRow("/docs/a.odt");
  t.form().ListView2->AddRow("a@example.com");
  QTest::mouseClick(t.Button(9), Qt::LeftButton);
  EXPECT_EQ(t.List(2)->topLevelItemCount(), 0);
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 1);
  QTest::mouseClick(t.Button(3), Qt::LeftButton);
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 0);
  // Clearing the file list leaves the results header as set at start-up.
  EXPECT_EQ(t.List(2)->headerItem()->text(0), QStringLiteral("Results"));
}

TEST(MainWindow, ResultsButtonsCopyAndSaveWhatTheUserTicked) {
  TempFolder folder;
  TestWindow t;
  t.Start();
  QTreeWidget* results = t.List(2);
  t.form().ListView2->AddRow("ann@example.com");
  t.form().ListView2->AddRow("bob@example.com");
  // Only the second row is ticked, so only bob may reach the clipboard.
  results->topLevelItem(1)->setCheckState(0, Qt::Checked);

  QTest::mouseClick(t.Button(5), Qt::LeftButton);
  ASSERT_TRUE(t.clipboard.text.has_value());
  EXPECT_NE(t.clipboard.text->find("bob@example.com"), std::string::npos);
  EXPECT_EQ(t.clipboard.text->find("ann@example.com"), std::string::npos);

  // Cancelled saves write nothing and leave the pointer alone.
  for (int number : {2, 6}) {
    t.form().SetPointer(kPointerDefault);
    QTest::mouseClick(t.Button(number), Qt::LeftButton);
    EXPECT_EQ(t.form().Pointer(), kPointerDefault) << number;
  }
  EXPECT_EQ(t.dialogs.save_states.size(), 2u);

  const std::string comma = folder.path() + "/results.txt";
  t.dialogs.save_results.push_back(comma);
  QTest::mouseClick(t.Button(2), Qt::LeftButton);
  EXPECT_TRUE(fs::exists(comma));
  // A finished save leaves the arrow pointer, not the default one.
  EXPECT_EQ(t.form().Pointer(), kPointerArrow);
  EXPECT_TRUE(t.errors.reports.empty());
}

// Drops of files are offered to the file list; anything else is refused on
// the way in.
TEST(MainWindow, AcceptsDroppedFilesAndRefusesOtherData) {
  TestWindow t;
  t.Start();
  QWidget* target = t.List(1)->viewport();
  const QPoint at(20, 40);

  QMimeData text;
  text.setText(QStringLiteral("hello"));
  QDragEnterEvent enter_text(at, Qt::CopyAction, &text, Qt::LeftButton,
                             Qt::NoModifier);
  QApplication::sendEvent(target, &enter_text);
  // Plain text is refused as soon as the drag enters.
  EXPECT_FALSE(enter_text.isAccepted());

  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.odt"))});
  QDragMoveEvent move_web(at, Qt::CopyAction, &web, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(target, &move_web);
  // A drag carrying only a web URL is refused while it moves.
  EXPECT_FALSE(move_web.isAccepted());
  QDropEvent drop_text(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton,
                       Qt::NoModifier);
  QApplication::sendEvent(target, &drop_text);
  // Flushes queued work so that a late add from the text drop would show in the count.
  QCoreApplication::processEvents();
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 0);

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/docs/b.odt")),
                 QUrl(QStringLiteral("https://example.com/skipped")),
                 QUrl::fromLocalFile(QStringLiteral("/docs/~$a.odt"))});
  QDragEnterEvent enter_files(at, Qt::CopyAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
  QApplication::sendEvent(target, &enter_files);
  EXPECT_TRUE(enter_files.isAccepted());
  QDropEvent drop_files(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(target, &drop_files);
  EXPECT_TRUE(drop_files.isAccepted());
  QTRY_COMPARE(t.List(1)->topLevelItemCount(), 2);
  // The web URL is skipped; a name starting with "~$" is still listed.
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{"/docs/b.odt", "/docs/~$a.odt"}));
}

TEST(MainWindow, DoubleClickRemovesTheSelectedRowUnlessBusy) {
  for (int number : {1, 2}) {
    SCOPED_TRACE(number);
    TestWindow t;
    t.Start();
    ListView* list = number == 1 ? t.form().ListView1 : t.form().ListView2;
    for (const char* text : {"a", "b", "c"}) list->AddRow(text);
    QWidget* viewport = t.List(number)->viewport();
    const auto double_click = [&](int row) {
      // The press, release, double-click, release sequence is what Qt delivers for a real double
      // click.
      const QPoint at = RowCentre(t.List(number), row);
      SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton,
                Qt::LeftButton);
      SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton);
      SendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton,
                Qt::LeftButton);
      SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    };
    // With the hourglass showing, a double click must leave the list alone.
    t.form().SetPointer(kPointerHourglass);
    double_click(2);
    EXPECT_EQ(RowTexts(t.List(number)), (Texts{"a", "b", "c"}));
    t.form().SetPointer(kPointerDefault);
    double_click(2);
    // Row 2 is "b", the second row, because ListView rows count from 1.
    EXPECT_EQ(RowTexts(t.List(number)), (Texts{"a", "c"}));
    EXPECT_TRUE(t.errors.reports.empty());
  }
}

TEST(MainWindow, DeleteOnTheResultsRemovesTheSelectedRowUnlessBusy) {
  TestWindow t;
  t.Start();
  QTreeWidget* results = t.List(2);
  for (const char* text : {"a", "b", "c", "d"})
    t.form().ListView2->AddRow(text);
  results->setFocus();

  // Nothing selected: nothing goes.
  results->clearSelection();
  // With no current item the key has no row to act on.
  results->setCurrentItem(nullptr);
  QTest::keyClick(results, Qt::Key_Delete);
  EXPECT_EQ(results->topLevelItemCount(), 4);

  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool busy;
    int left;
  };
  // Each case selects row 1 and presses a key: a busy Delete and a Backspace remove nothing, a
  // Delete and a Shift+Delete each remove one row, leaving 4, 4, 3 and 2.
  for (const Case& c : {Case{Qt::Key_Delete, Qt::NoModifier, true, 4},
                        Case{Qt::Key_Backspace, Qt::NoModifier, false, 4},
                        Case{Qt::Key_Delete, Qt::NoModifier, false, 3},
                        Case{Qt::Key_Delete, Qt::ShiftModifier, false, 2}}) {
    t.form().SetPointer(c.busy ? kPointerHourglass : kPointerDefault);
    t.form().ListView2->SetSelected(1, true);
    QTest::keyClick(results, c.key, c.modifiers);
    EXPECT_EQ(results->topLevelItemCount(), c.left);
  }
  // Row 1 was removed each time, first "a" then "b".
  EXPECT_EQ(RowTexts(results), (Texts{"c", "d"}));
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, DraggingTheFirstRowOverThreeRowsMovesItFourth) {
  TestWindow t;
  t.Start();
  QTreeWidget* files = t.List(1);
  for (const char* text : {"a", "b", "c", "d", "e"}) {
    t.form().ListView1->AddRow(text);
  }
  QWidget* viewport = files->viewport();
  SendMouse(viewport, QEvent::MouseButtonPress, RowCentre(files, 1),
            Qt::LeftButton, Qt::LeftButton);
  // A press on a row starts a drag: the flag is set and the cursor becomes a closed hand.
  EXPECT_TRUE(t.form().MouseIsDown);
  EXPECT_EQ(viewport->cursor().shape(), Qt::ClosedHandCursor);
  for (int row : {2, 3, 4}) {
    SendMouse(viewport, QEvent::MouseMove, RowCentre(files, row), Qt::NoButton,
              Qt::LeftButton);
  }
  SendMouse(viewport, QEvent::MouseButtonRelease, RowCentre(files, 4),
            Qt::LeftButton);
  EXPECT_FALSE(t.form().MouseIsDown);
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
  // Row "a" ends where the button was released, fourth, with the others moved up.
  EXPECT_EQ(RowTexts(files), (Texts{"b", "c", "d", "a", "e"}));
  // The moved row stays selected at its new place.
  EXPECT_EQ(t.form().ListView1->SelectedIndex(), 4);

  // Without the button the pointer only passes over the rows.
  SendMouse(viewport, QEvent::MouseMove, RowCentre(files, 1));
  EXPECT_EQ(RowTexts(files), (Texts{"b", "c", "d", "a", "e"}));
}

TEST(MainWindow, PointerIsTheHandOverButtonsAndDefaultElsewhereUnlessBusy) {
  TestWindow t;
  t.Start();
  for (int number = 1; number <= 9; ++number) {
    t.form().SetPointer(kPointerDefault);
    SendMouse(t.Button(number), QEvent::MouseMove, QPoint(5, 5));
    // Hovering any of the nine buttons switches to the custom pointer, which shows as the pointing
    // hand.
    EXPECT_EQ(t.form().Pointer(), kPointerCustom) << number;
  }
  EXPECT_EQ(t.window->cursor().shape(), Qt::PointingHandCursor);

  for (QWidget* surface : {static_cast<QWidget*>(t.window.get()),
                           t.List(1)->viewport(), t.List(2)->viewport()}) {
    t.form().SetPointer(kPointerCustom);
    SendMouse(surface, QEvent::MouseMove, QPoint(2, 2));
    // Hovering the window or either list viewport returns to the default pointer.
    EXPECT_EQ(t.form().Pointer(), kPointerDefault);
  }
  EXPECT_EQ(t.window->cursor().shape(), Qt::ArrowCursor);

  t.form().SetPointer(kPointerHourglass);
  EXPECT_EQ(t.window->cursor().shape(), Qt::WaitCursor);
  SendMouse(t.Button(4), QEvent::MouseMove, QPoint(5, 5));
  SendMouse(t.window.get(), QEvent::MouseMove, QPoint(2, 2));
  // While busy, hovering neither a button nor the window changes the hourglass.
  EXPECT_EQ(t.form().Pointer(), kPointerHourglass);
  t.form().SetPointer(kPointerArrow);
  EXPECT_EQ(t.window->cursor().shape(), Qt::ArrowCursor);
}

// Two small documents the run can read, and a window with them listed. The
// documents live in the suite, not on disk, so a run that ends the process
// leaves nothing behind.
struct RunningWindow {
  // Members are built in declaration order, so `documents` exists before this body points the form
  // at it, and it outlives the window.
  explicit RunningWindow(bool real_end = false)
      : t("/nonexistent-quill", FakeSuite::Reach::kManager, real_end) {
    t.Start();
    // The run reads from this suite; the startup check used the one made for kManager.
    t.form().suite = &documents;
    // Documents are keyed by file URL while the rows hold plain paths.
    documents.documents["file:///docs/one.txt"] = "Write to ann@example.com";
    documents.documents["file:///docs/two.txt"] = "or to bob@example.com";
    t.form().ListView1->AddRow("/docs/one.txt");
    t.form().ListView1->AddRow("/docs/two.txt");
  }
  // Posts a click on `number`: it arrives while the run yields.
  void PostClick(int number) {
    // A queued call runs only when the event loop next processes events.
    QMetaObject::invokeMethod(t.Button(number), "click", Qt::QueuedConnection);
  }
  FakeSuite documents;
  TestWindow t;
};

TEST(MainWindow, ClicksDuringARunAreServedOrRefusedByTheGuards) {
  RunningWindow r;
  TestWindow& t = r.t;
  bool posted = false;
  t.clock.on_read = [&] {
    // Each document read must happen with the hourglass showing.
    EXPECT_EQ(t.form().Pointer(), kPointerHourglass);
    // Posts once, as soon as the first result has arrived.
    if (posted || t.List(2)->topLevelItemCount() != 1) return;
    posted = true;
    r.PostClick(9);  // clear results: served
    r.PostClick(3);  // clear list: refused while busy
    r.PostClick(7);  // a second run: refused
  };
  QTest::mouseClick(t.Button(7), Qt::LeftButton);
  // Lists every report as a failure, not just the first.
  for (const auto& report : t.errors.reports) ADD_FAILURE() << report;
  ASSERT_TRUE(posted);
  EXPECT_TRUE(t.errors.reports.empty())
      << (t.errors.reports.empty() ? "" : t.errors.reports[0]);
  // Clear results ran, so only bob, found after the clear, remains.
  EXPECT_EQ(RowTexts(t.List(2)), (Texts{"bob@example.com"}));
  EXPECT_EQ(t.List(1)->topLevelItemCount(), 2);
  // The refused second run adds no second "Done.".
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text, "Done.");
  EXPECT_FALSE(t.form().IsExtracting);
  EXPECT_EQ(t.form().Pointer(), kPointerDefault);
}

TEST(MainWindow, TitleShowsProgressEscStopsAndRowsNameTheirDocument) {
  RunningWindow r;
  TestWindow& t = r.t;
  QApplication::setActiveWindow(t.window.get());
  QStringList titles;
  t.clock.on_read = [&] {
    // A title is recorded only when it differs from the last one seen.
    if (titles.isEmpty() || titles.back() != t.window->windowTitle())
      titles << t.window->windowTitle();
    // Esc while the first document waits, with the focus on a list.
    if (titles.size() == 1 && t.List(2)->topLevelItemCount() == 0) {
      t.List(2)->setFocus();
      QTest::keyClick(t.List(2), Qt::Key_Escape);
    }
  };
  QTest::mouseClick(t.Button(7), Qt::LeftButton);
  // Only "1 of 2" was ever shown, so the run stopped before the second document.
  EXPECT_EQ(titles, QStringList{QStringLiteral("Quillharrow - 1 of 2")});
  EXPECT_EQ(t.window->windowTitle(), QStringLiteral("Quillharrow"));
  EXPECT_EQ(RowTexts(t.List(2)), (Texts{"ann@example.com"}));
  // A result row's tooltip names the document it came from.
  EXPECT_EQ(t.List(2)->topLevelItem(0)->toolTip(0),
            QStringLiteral("/docs/one.txt"));
  ASSERT_EQ(t.dialogs.messages.size(), 1u);
  EXPECT_EQ(t.dialogs.messages[0].text, "Done.");
  EXPECT_TRUE(t.errors.reports.empty());

  // Esc outside a run changes nothing; the next run reads both documents.
  QTest::keyClick(t.List(2), Qt::Key_Escape);
  t.clock.on_read = nullptr;
  QTest::mouseClick(t.Button(7), Qt::LeftButton);
  // The new results follow the earlier one: ann is listed twice.
  EXPECT_EQ(RowTexts(t.List(2)),
            (Texts{"ann@example.com", "ann@example.com", "bob@example.com"}));
  EXPECT_EQ(t.List(2)->topLevelItem(2)->toolTip(0),
            QStringLiteral("/docs/two.txt"));
}

TEST(MainWindow, PathsGivenAtStartGoOnTheListAsADropPutsThem) {
  TempFolder folder;
  const std::string a = folder.Write("given/a.odt", "x");
  const std::string b = folder.Write("given/sub/b.txt", "x");
  TestWindow t;
  t.Start();
  t.window->DropPaths({"/docs/loose.odt", folder.path() + "/given"});
  // Paths are listed as given even when nothing exists there, and folders expand as they do for a
  // drop.
  EXPECT_EQ(RowTexts(t.List(1)), (Texts{"/docs/loose.odt", a, b}));
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST(MainWindow, ClosingDuringARunEndsTheProgramThere) {
  RunningWindow r;
  TestWindow& t = r.t;
  int reads_after_end = 0;
  bool posted = false;
  t.clock.on_read = [&] {
    // Counts any reads after the end.
    if (t.ended > 0) ++reads_after_end;
    if (posted || t.List(2)->topLevelItemCount() != 1) return;
    posted = true;
    QMetaObject::invokeMethod(t.window.get(), "close", Qt::QueuedConnection);
    // Queued after the close, so it is delivered only if the run goes on past it.
    r.PostClick(9);  // queued behind the close: must never run
  };
  QTest::mouseClick(t.Button(7), Qt::LeftButton);
  EXPECT_EQ(t.ended, 1);
  EXPECT_TRUE(t.extracting_when_ended);
  // The click queued behind the close found the window ending.
  EXPECT_EQ(RowTexts(t.List(2)).front(), "ann@example.com");
  EXPECT_FALSE(t.window->isVisible());
}

// The real end: the process goes at once, in the middle of the run, with
// nothing after the close running.
TEST(MainWindowDeathTest, ClosingDuringARunExitsAtOnce) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The threadsafe style runs the child as a fresh copy of the test program; it must exit with
  // code 0 from the close, and exit code 3 would mean the run went on.
  EXPECT_EXIT(
      {
        RunningWindow r(true);
        r.t.clock.on_read = [&] {
          if (r.t.List(2)->topLevelItemCount() != 1) return;
          QMetaObject::invokeMethod(r.t.window.get(), "close",
                                    Qt::QueuedConnection);
        };
        QTest::mouseClick(r.t.Button(7), Qt::LeftButton);
        std::fprintf(stderr, "the run went on after the close\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quill
