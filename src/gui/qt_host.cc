/*
 * Implements the Qt side of the host interfaces the core form calls: error and message boxes,
 * input boxes, file and folder dialogs, the event-loop hooks, the clock, the window pointer, the
 * clipboard, the shell and the settings store. Each piece turns the core's plain strings and codes
 * into Qt calls and back, such as pipe-separated filter strings into name filters and a pick of
 * several files into one NUL-separated string. Failures the core must see are raised as Error
 * values with its codes; a cancelled dialog comes back as an empty name or answer.
 */
#include "gui/qt_host.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include "model/error_report.h"
#include "platform/error.h"

namespace quill {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// filter_index counts from 1; a value outside 1..count selects the first filter, so 3 with two
// filters gives index 0. An empty filter list sets no filters at all.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogState& state) {
  dialog.setWindowTitle(Q(state.title));
  const QStringList filters = NameFilters(state.filter);
  if (filters.isEmpty()) return;
  dialog.setNameFilters(filters);
  const int index =
      state.filter_index >= 1 && state.filter_index <= filters.size()
          ? state.filter_index - 1
          : 0;
  dialog.selectNameFilter(filters[index]);
}

// Stored back counting from 1; if the selected filter is not found, the old index stays.
void ReadBackFilterIndex(const QFileDialog& dialog, FileDialogState& state) {
  const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
  if (index >= 0) state.filter_index = index + 1;
}

}  // namespace

QString DisplayText(const std::string& text) {
  QString shown = Q(text);
  // CRLF must go first: replacing lone CRs first would turn "\r\n" into "\n\n".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void QtErrorSink::ShowErrorReport(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, Q(std::string(kErrorReportCaption)),
                  DisplayText(text), QMessageBox::Ok, owner_);
  box.exec();
}

void QtMessageLoop::DoEvents() {
  if (stopped_) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtMessageLoop::Idle(int max_milliseconds) {
  // The nested loop delivers events until the single-shot timer quits it.
  if (stopped_) return;
  QEventLoop nap;
  QTimer::singleShot(max_milliseconds, &nap, &QEventLoop::quit);
  nap.exec();
}

// Resets to 0 at midnight; WaitSeconds handles that wrap.
float QtClock::SecondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) /
         1000.0f;
}

// One path comes back as it is; several give their common folder, then each name relative to it,
// all NUL-separated. Example: /a/b/x.odt and /a/c/y.odt give "/a", "b/x.odt", "c/y.odt".
std::string JoinOpenSelection(const QStringList& paths) {
  if (paths.isEmpty()) return "";
  std::string joined;
  if (paths.size() == 1) {
    joined = paths.front().toStdString();
  } else {
    // Usually every name shares one folder; a search or "recent" view can
    // mix folders, so the folder is the one they all lie under and each
    // name is the rest of its path.
    QString folder = QFileInfo(paths.front()).absolutePath();
    for (const QString& path : paths) {
      const QString own = QFileInfo(path).absolutePath();
      // Climbs one folder at a time until own lies under it: /a/b vs /a/c climbs to /a. The root
      // stops the climb, since "/" + "/" would never match.
      while (own != folder && !own.startsWith(folder + QLatin1Char('/')) &&
             folder != QLatin1String("/")) {
        folder = QFileInfo(folder).path();
      }
    }
    const QDir base(folder);
    joined = folder.toStdString();
    for (const QString& path : paths) {
      joined += '\0';
      joined += base.relativeFilePath(QFileInfo(path).absoluteFilePath())
                    .toStdString();
    }
  }
  // The joined string, NULs included, must fit kOpenSelectionLimit.
  if (joined.size() > kOpenSelectionLimit) Raise(kErrDialogBufferTooSmall);
  return joined;
}

// Pairs of description and patterns: "Text (*.txt)|*.txt|All|*.*" gives "Text (*.txt)" and "All
// (*)". A trailing description with no pattern part is dropped.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // Qt reads the patterns from the last parentheses, so the description
    // loses its own copy of them.
    const int open = description.lastIndexOf(QLatin1Char('('));
    // open > 0 keeps a description that is nothing but parentheses.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) {
      description = description.left(open).trimmed();
    }
    QStringList patterns =
        parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    filters << description + QStringLiteral(" (") +
                   patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

Answer QtDialogs::MessageBox(const std::string& text, Buttons buttons,
                             const std::string& caption, bool default_yes) {
  QMessageBox box(QMessageBox::NoIcon, Q(caption), DisplayText(text),
                  QMessageBox::NoButton, owner_);
  // An OK box reports OK however it was closed.
  if (buttons == Buttons::kOk) {
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::kOk;
  }
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(default_yes ? QMessageBox::Yes : QMessageBox::No);
  // Esc or closing the box answers No.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? Answer::kYes : Answer::kNo;
}

std::string QtDialogs::InputBox(const std::string& prompt,
                                const std::string& caption,
                                const std::string& preset) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(owner_, Q(caption), DisplayText(prompt),
                            QLineEdit::Normal, Q(preset), &ok);
  // Cancel returns "", the same as an empty entry.
  return ok ? answer.toStdString() : "";
}

namespace {

// The name the shared dialog holds, up to its first NUL: after a pick of
// several files that is their folder.
void PreselectName(QFileDialog& dialog, const std::string& file_name) {
  const std::string name = file_name.substr(0, file_name.find('\0'));
  if (!name.empty()) dialog.selectFile(Q(name));
}

}  // namespace

void QtDialogs::ShowOpen(FileDialogState& state) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  SetUpFileDialog(dialog, state);
  PreselectName(dialog, state.file_name);
  // Cleared before the dialog runs, so a cancel leaves an empty name.
  state.file_name.clear();
  if (dialog.exec() != QDialog::Accepted) return;
  ReadBackFilterIndex(dialog, state);
  state.file_name = JoinOpenSelection(dialog.selectedFiles());
}

void QtDialogs::ShowSave(FileDialogState& state) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The handlers ask about overwriting themselves.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  SetUpFileDialog(dialog, state);
  PreselectName(dialog, state.file_name);
  // A cancel or an empty selection clears the name; the filter index is read back only on
  // acceptance.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    state.file_name.clear();
    return;
  }
  ReadBackFilterIndex(dialog, state);
  state.file_name = dialog.selectedFiles().front().toStdString();
}

std::string QtDialogs::BrowseForFolder(const std::string& prompt,
                                       const std::string& start_folder) {
  // Cancel gives an empty string.
  return QFileDialog::getExistingDirectory(owner_, DisplayText(prompt),
                                           Q(start_folder))
      .toStdString();
}

WindowPointer::WindowPointer(QWidget* window)
    : window_(window), hand_(Qt::PointingHandCursor) {}

void WindowPointer::Set(int value) {
  // Stored even without a window, so SetHandCursor can reapply it. Any value outside the three
  // named ones unsets the cursor, leaving the parent's.
  value_ = value;
  if (window_ == nullptr) return;
  switch (value) {
    case kPointerArrow:
      window_->setCursor(Qt::ArrowCursor);
      return;
    case kPointerHourglass:
      window_->setCursor(Qt::WaitCursor);
      return;
    case kPointerCustom:
      window_->setCursor(hand_);
      return;
    default:
      window_->unsetCursor();
  }
}

void WindowPointer::SetHandCursor(const QCursor& cursor) {
  hand_ = cursor;
  // The new hand shows at once if the custom pointer is the current one.
  if (value_ == kPointerCustom) Set(value_);
}

QCursor LoadCursorFile(const QString& path) {
  QFile file(path);
  // The file is read twice: its raw bytes here for the header, and through QImageReader for the
  // picture.
  if (!file.open(QIODevice::ReadOnly)) Raise(kErrFileNotFound);
  const QByteArray bytes = file.readAll();
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) throw Error(481, "Invalid picture");
  int hot_x = -1;
  int hot_y = -1;
  // A .cur keeps the hot spot of its first image where an .ico keeps planes
  // and bit count.
  const auto u16 = [&](int at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at])) |
           static_cast<int>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  // Type 2 in the header marks a cursor. Fourteen bytes cover the six-byte header and the first
  // entry up to its hot spot, read little-endian at offsets 10 and 12. Otherwise -1, -1 lets
  // QCursor centre the hot spot.
  if (bytes.size() >= 14 && u16(0) == 0 && u16(2) == 2) {
    hot_x = u16(10);
    hot_y = u16(12);
  }
  return QCursor(QPixmap::fromImage(image), hot_x, hot_y);
}

bool QtClipboard::Clear() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->clear();
  return true;
}

bool QtClipboard::SetText(const std::string& text, int format) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(Q(text));
  return true;
}

bool QtShell::Open(const std::string& target) {
  QString what = Q(target);
  // One pair of surrounding quotes is removed: "\"/tmp/a b.txt\"" opens /tmp/a b.txt, and "\"\""
  // becomes empty and fails.
  if (what.size() >= 2 && what.startsWith(QLatin1Char('"')) &&
      what.endsWith(QLatin1Char('"'))) {
    what = what.mid(1, what.size() - 2);
  }
  if (what.isEmpty()) return false;
  // Text with "://" is parsed strictly as a URL; anything else is taken as a local file path.
  const QUrl url = what.contains(QStringLiteral("://"))
                       ? QUrl(what, QUrl::StrictMode)
                       : QUrl::fromLocalFile(what);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

namespace {

// Failures name the file, so that the user can find and mend it.
void RaiseForSettingsStatus(const QSettings& settings) {
  const std::string file = settings.fileName().toStdString();
  if (settings.status() == QSettings::AccessError) {
    throw Error(kErrPermissionDenied, DescribeError(kErrPermissionDenied) +
                                          ": the settings file " + file +
                                          " cannot be read or written");
  }
  if (settings.status() == QSettings::FormatError) {
    throw Error(kErrPathFileAccess,
                "The settings file " + file + " is damaged");
  }
}

}  // namespace

std::string QtSettingsStore::GetSetting(const std::string& app,
                                        const std::string& section,
                                        const std::string& key,
                                        const std::string& default_value) {
  // Organisation and application are app and section, so each pair gets its own INI file in the
  // user's scope. A key never stored returns default_value.
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, Q(app),
                     Q(section));
  RaiseForSettingsStatus(settings);
  const QVariant value = settings.value(Q(key));
  if (!value.isValid()) return default_value;
  return value.toString().toStdString();
}

void QtSettingsStore::SaveSetting(const std::string& app,
                                  const std::string& section,
                                  const std::string& key,
                                  const std::string& value) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, Q(app),
                     Q(section));
  settings.setValue(Q(key), Q(value));
  // sync writes at once, so the status checked next covers this write.
  settings.sync();
  RaiseForSettingsStatus(settings);
}

}  // namespace quill
