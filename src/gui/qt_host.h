// The host interfaces as the window provides them, over Qt.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/host.h"

namespace quill {

// Core texts keep CR LF and lone CR; Qt wants "\n".
QString DisplayText(const std::string& text);

class QtErrorSink : public ErrorSink {
 public:
  explicit QtErrorSink(QWidget* owner) : owner_(owner) {}
  void ShowErrorReport(const std::string& text) override;

 private:
  QPointer<QWidget> owner_;
};

// One pass of event processing; after Stop() nothing more is processed, so
// a handler caught in a yield when the program ends cannot act again.
class QtMessageLoop : public MessageLoop {
 public:
  void DoEvents() override;
  void Idle(int max_milliseconds) override;
  void Stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

class QtClock : public Clock {
 public:
  float SecondsSinceMidnight() override;
};

// The open dialog refuses a joined selection longer than this, as a fixed
// name buffer would.
inline constexpr std::size_t kOpenSelectionLimit = 32 * 1024;

// Joins a selection the way the open dialog returns it: the one path, or the
// folder and the names separated by NUL characters. Throws
// Error(kErrDialogBufferTooSmall) past kOpenSelectionLimit.
std::string JoinOpenSelection(const QStringList& paths);

// "Description|patterns|..." as Qt name filters; "*.*" means every file.
QStringList NameFilters(const std::string& filter);

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner) : owner_(owner) {}
  Answer MessageBox(const std::string& text, Buttons buttons,
                    const std::string& caption, bool default_yes) override;
  std::string InputBox(const std::string& prompt, const std::string& caption,
                       const std::string& preset) override;
  void ShowOpen(FileDialogState& state) override;
  void ShowSave(FileDialogState& state) override;
  std::string BrowseForFolder(const std::string& prompt,
                              const std::string& start_folder) override;

 private:
  QPointer<QWidget> owner_;
};

// The window's pointer setting shown as the window's cursor.
class WindowPointer : public MousePointer {
 public:
  explicit WindowPointer(QWidget* window);
  int Get() const override { return value_; }
  void Set(int value) override;
  void SetHandCursor(const QCursor& cursor);

 private:
  QPointer<QWidget> window_;
  int value_ = kPointerDefault;
  QCursor hand_;
};

// Reads a .cur or .ico file as a cursor, with the hot spot a .cur stores.
// Throws Error when the file is not an image Qt can read.
QCursor LoadCursorFile(const QString& path);

class QtClipboard : public Clipboard {
 public:
  bool Clear() override;
  bool SetText(const std::string& text, int format) override;
};

// Opens addresses and paths with the desktop's default application. A target
// in double quotation marks is taken without them.
class QtShell : public Shell {
 public:
  bool Open(const std::string& target) override;
};

// QSettings in ini form: application and section become organization and
// application, so the values live in Tarnwick/Quillharrow.ini. Every write
// is flushed at once, since the program may end without a normal shutdown.
class QtSettingsStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key,
                         const std::string& default_value) override;
  void SaveSetting(const std::string& app, const std::string& section,
                   const std::string& key, const std::string& value) override;
};

}  // namespace quill
