/*
 * Checks the Qt-side host pieces against real Qt objects. These are the settings store, which
 * writes ini files under the folder the test run names in QUILL_TEST_SETTINGS_DIR, and the helpers
 * that turn open-dialog picks, filter strings and line breaks into the shapes the program and Qt
 * expect. It also covers cursor loading from .cur files and QtListView, which drives a QTreeWidget
 * as a list control with rows counted from 1. Failures are checked through the Error number each
 * call raises, so the cases stay apart.
 */
#include "gui/qt_host.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <string>

#include "gui/qt_list_view.h"
#include "platform/error.h"

namespace quill {
namespace {

TEST(QtSettingsStore, KeepsAnyTextUnderOrganizationAndApplication) {
  QtSettingsStore store;
  // A key that was never saved returns the default passed in, here "odt".
  EXPECT_EQ(store.GetSetting("Tarnwick", "Quillharrow", "Extension", "odt"),
            "odt");
  // Every code from 1 to 255 (as the sample list cipher writes them), and
  // the characters an ini file treats specially.
  std::string tricky;
  // Each code point from 1 to 255 is appended as UTF-8, so the store must round-trip multi-byte
  // text as well as control characters.
  for (char32_t c = 1; c <= 255; ++c) {
    tricky += QString::fromUcs4(&c, 1).toStdString();
  }
  tricky += " a,b;c=d \"e\" \\f [g] #h";
  store.SaveSetting("Tarnwick", "Quillharrow", "Snapshot", tricky);
  store.SaveSetting("Tarnwick", "Quillharrow", "LastFolder", "/home/x, y");
  // Saving an empty string must store it rather than drop the key: the fresh store below gets ""
  // back, not the default "odt".
  store.SaveSetting("Tarnwick", "Quillharrow", "Extension", "");

  // A second store reads the values back, so they must have reached the file, not only the first
  // object.
  QtSettingsStore fresh;
  EXPECT_EQ(fresh.GetSetting("Tarnwick", "Quillharrow", "Snapshot", ""),
            tricky);
  EXPECT_EQ(fresh.GetSetting("Tarnwick", "Quillharrow", "LastFolder", ""),
            "/home/x, y");
  EXPECT_EQ(fresh.GetSetting("Tarnwick", "Quillharrow", "Extension", "odt"),
            "");
  // Stored where the tests pointed QSettings, flushed at once.
  const QString file = qEnvironmentVariable("QUILL_TEST_SETTINGS_DIR") +
                       QStringLiteral("/Tarnwick/Quillharrow.ini");
  EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

TEST(QtSettingsStore, ADamagedSettingsFileFailsInsteadOfReadingAsEmpty) {
  const QString file = qEnvironmentVariable("QUILL_TEST_SETTINGS_DIR") +
                       QStringLiteral("/Tarnwick/Damaged.ini");
  // The file is written by hand with an unclosed section header and an unterminated quote.
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General\nSnapshot=\"unterminated\n");
  f.close();
  // Reading must raise kErrPathFileAccess with the file named in the message, rather than return
  // the default as an empty file would.
  QtSettingsStore store;
  try {
    store.GetSetting("Tarnwick", "Damaged", "Snapshot", "");
    FAIL() << "a damaged file read as a default";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPathFileAccess);
    EXPECT_EQ(std::string(e.what()),
              "The settings file " + file.toStdString() + " is damaged");
  }
  QFile::remove(file);
}

// A settings folder that cannot be made (a file stands in its place) fails
// the save, and the report says which file could not be written.
TEST(QtSettingsStore, AFailedSaveNamesTheSettingsFile) {
  const QString blocker = qEnvironmentVariable("QUILL_TEST_SETTINGS_DIR") +
                          QStringLiteral("/Blocked");
  // An empty file named Blocked takes the place of the organization folder, so the store cannot
  // make Blocked/ to hold the ini file.
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QtSettingsStore store;
  try {
    store.SaveSetting("Blocked", "Quillharrow", "Extension", "odt");
    FAIL() << "a save that could not be written succeeded";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_NE(std::string(e.what()).find(
                  (blocker + QStringLiteral("/Quillharrow.ini")).toStdString()),
              std::string::npos)
        << e.what();
  }
  // Removed so the blocker does not affect later tests that use the same settings folder.
  QFile::remove(blocker);
}

TEST(OpenSelection, JoinsFolderAndNamesWithNulsUpToTheLimit) {
  // An empty pick gives an empty string, and a single path comes back unchanged.
  EXPECT_EQ(JoinOpenSelection({}), "");
  EXPECT_EQ(JoinOpenSelection({QStringLiteral("/docs/a b.odt")}),
            "/docs/a b.odt");
  // Several paths become their deepest shared folder, then each name relative to it, joined by NUL
  // bytes: "/docs", "a.odt" and "b.odt" make 5 + 1 + 5 + 1 + 5 = 17 bytes, hence the explicit
  // lengths.
  EXPECT_EQ(JoinOpenSelection(
                {QStringLiteral("/docs/a.odt"), QStringLiteral("/docs/b.odt")}),
            std::string("/docs\0a.odt\0b.odt", 17));
  EXPECT_EQ(
      JoinOpenSelection({QStringLiteral("/a.odt"), QStringLiteral("/b.odt")}),
      std::string("/\0a.odt\0b.odt", 13));
  // Names from several folders (a search view) keep their own folders.
  EXPECT_EQ(JoinOpenSelection({QStringLiteral("/docs/x/a.odt"),
                               QStringLiteral("/docs/y/b.odt"),
                               QStringLiteral("/docs/c.odt")}),
            std::string("/docs\0x/a.odt\0y/b.odt\0c.odt", 27));
  // With no shared folder below the root, "/" leads and each name keeps the rest of its path.
  EXPECT_EQ(JoinOpenSelection(
                {QStringLiteral("/home/a.odt"), QStringLiteral("/srv/b.odt")}),
            std::string("/\0home/a.odt\0srv/b.odt", 22));

  QStringList many;
  // 2000 names of about forty characters each must go past the limit and raise
  // kErrDialogBufferTooSmall rather than return a string.
  for (int i = 0; i < 2000; ++i) {
    many << QStringLiteral("/docs/document-with-a-long-name-%1.odt").arg(i);
  }
  try {
    JoinOpenSelection(many);
    FAIL() << "a selection past the limit was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrDialogBufferTooSmall);
  }
}

TEST(NameFilters, BecomeQtFiltersWithEveryFileForStarDotStar) {
  // Each description|pattern pair becomes one Qt filter: semicolons between patterns turn into
  // spaces and *.* becomes * so the all-files entry lists every file.
  EXPECT_EQ(
      NameFilters("Writer Documents (*.odt;*.ott;*.sxw;*.stw)|*.odt;*."
                  "ott;*.sxw;*.stw|All Files (*.*)|*.*"),
      (QStringList{QStringLiteral("Writer Documents (*.odt *.ott *.sxw *.stw)"),
                   QStringLiteral("All Files (*)")}));
  // A description without a bracketed pattern list gets one appended from its pattern.
  EXPECT_EQ(NameFilters("Text|*.txt"),
            QStringList{QStringLiteral("Text (*.txt)")});
  EXPECT_TRUE(NameFilters("").isEmpty());
}

TEST(DisplayText, TurnsEveryLineBreakIntoANewline) {
  // CR LF counts as one break and a lone CR as one, so the trailing "\r\r" gives two newlines.
  EXPECT_EQ(DisplayText("a\r\nb\rc\nd\r\r"), QStringLiteral("a\nb\nc\nd\n\n"));
}

TEST(LoadCursorFile, ReadsTheImageAndTheHotSpotOfACursorFile) {
  QTemporaryDir dir;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "ico").write(image));
  QByteArray bytes = buffer.data();
  // Turn the icon into a cursor with its hot spot at (3, 4).
  bytes[2] = 2;
  bytes[10] = 3;
  bytes[11] = 0;
  bytes[12] = 4;
  bytes[13] = 0;
  const QString path = dir.filePath(QStringLiteral("HAND-M.CUR"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();

  const QCursor cursor = LoadCursorFile(path);
  EXPECT_EQ(cursor.hotSpot(), QPoint(3, 4));
  EXPECT_EQ(cursor.pixmap().size(), QSize(16, 16));

  QFile junk(dir.filePath(QStringLiteral("junk.cur")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a cursor");
  junk.close();
  // Unreadable content and a missing file must both raise Error rather than give a cursor.
  EXPECT_THROW(LoadCursorFile(junk.fileName()), Error);
  EXPECT_THROW(LoadCursorFile(dir.filePath(QStringLiteral("missing.cur"))),
               Error);
}

TEST(QtListView, BehavesAsTheListControl) {
  QTreeWidget tree;
  QtListView list(&tree, false);
  list.AddColumn("Results");
  EXPECT_EQ(list.ColumnCount(), 1);
  list.SetColumnWidth(1, 7000);
  EXPECT_EQ(list.ColumnWidth(1), 7005);  // whole pixels
  // AddRow returns the new row's index, counting from 1.
  EXPECT_EQ(list.AddRow("a"), 1);
  EXPECT_EQ(list.AddRow("b"), 2);
  EXPECT_EQ(list.AddRow("c"), 3);
  EXPECT_FALSE(list.Checked(1));
  list.SetChecked(1, true);
  EXPECT_FALSE(list.Checked(1));  // no check boxes on this list
  // A sub-item past the last column reads as empty rather than raising.
  EXPECT_EQ(list.SubItem(1, 1), "");

  list.SetSelected(3, true);
  // The key stays with row 3's item, so after row 1 is removed both the key and the selection
  // follow that row to index 2.
  const auto key = list.RowKey(3);
  list.RemoveRow(1);
  EXPECT_EQ(list.RowText(1), "b");
  EXPECT_EQ(list.SelectedIndex(), 2);
  EXPECT_EQ(list.IndexOfKey(key), 2);
  list.SetSelected(2, false);
  // SelectedIndex gives 0 when no row is selected.
  EXPECT_EQ(list.SelectedIndex(), 0);

  // Two rows are left after the removal, so 0 and 3 are both out of range and must raise
  // kErrListIndexOutOfBounds.
  for (int bad : {0, 3}) {
    try {
      list.RowText(bad);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrListIndexOutOfBounds);
    }
  }
  // Only one column exists, so header 2 is out of range.
  EXPECT_THROW(list.ColumnHeader(2), Error);
  list.Clear();
  EXPECT_EQ(list.RowCount(), 0);
  // Clear drops all rows, and a key taken before it no longer finds a row, giving 0.
  EXPECT_EQ(list.IndexOfKey(key), 0);
}

}  // namespace
}  // namespace quill
