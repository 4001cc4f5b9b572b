// Everything that waits on a person or on the desktop, as the core sees it.
// The window implements these with Qt, the command line with the terminal,
// and the tests with scripted fakes (tests/support/fake_host.h).
#pragma once

#include <string>

namespace quill {

// Window mouse-pointer values; the hourglass doubles as the busy mark.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerArrow = 1;
inline constexpr int kPointerHourglass = 11;
inline constexpr int kPointerCustom = 99;

// One pass of the window's event processing ("yield").
class MessageLoop {
 public:
  virtual ~MessageLoop() = default;
  virtual void DoEvents() = 0;
  // Serves events for up to `max_milliseconds` while there is nothing else
  // to do, so that a pause does not keep a core busy. A loop that cannot
  // wait makes one pass.
  virtual void Idle(int max_milliseconds) { DoEvents(); }
};

// The time of day in seconds since midnight, single precision, as the pause
// reads it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual float SecondsSinceMidnight() = 0;
};

// Shows the application error report: caption "Application Error", OK,
// warning icon, `text` exactly as built. Returns when it is dismissed.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void ShowErrorReport(const std::string& text) = 0;
};

enum class Buttons { kOk, kYesNo };
enum class Answer { kOk, kYes, kNo, kCancel };

// The file dialog's set-up, as the handlers give it. `filter` keeps the
// "Description|patterns|..." form; `file_name` is both what the dialog opens
// with and what it returns.
struct FileDialogState {
  std::string file_name;
  int flags = 0;
  std::string title;
  std::string filter;
  int filter_index = 1;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with no icon; `caption` is the application title unless a
  // caller names its own. `default_yes` puts the focus on Yes.
  virtual Answer MessageBox(const std::string& text, Buttons buttons,
                            const std::string& caption,
                            bool default_yes = true) = 0;
  // An input box; cancel gives the empty string.
  virtual std::string InputBox(const std::string& prompt,
                               const std::string& caption,
                               const std::string& preset) = 0;
  // Open dialog with multi-selection. On return `state.file_name` is empty
  // (cancelled), one path, or a folder and names joined by NUL characters.
  // Throws Error(kErrDialogBufferTooSmall) when the selection does not fit.
  virtual void ShowOpen(FileDialogState& state) = 0;
  // Save dialog; on return `state.file_name` is the chosen path or empty.
  virtual void ShowSave(FileDialogState& state) = 0;
  // Folder picker preselecting `start_folder`; empty result on cancel.
  virtual std::string BrowseForFolder(const std::string& prompt,
                                      const std::string& start_folder) = 0;
};

// The window's mouse-pointer setting.
class MousePointer {
 public:
  virtual ~MousePointer() = default;
  virtual int Get() const = 0;
  virtual void Set(int value) = 0;
};

// One attempt each; callers do their own retrying.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool Clear() = 0;
  virtual bool SetText(const std::string& text, int format) = 0;
};

// Opens a document, folder or address with its default application.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool Open(const std::string& target) = 0;
};

// The per-user settings store: text values under application, section, key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetSetting(const std::string& app,
                                 const std::string& section,
                                 const std::string& key,
                                 const std::string& default_value) = 0;
  virtual void SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key,
                           const std::string& value) = 0;
};

// Everything above, as one bundle handed to the handlers. Members a caller
// does not need may stay null.
struct Host {
  ErrorSink* errors = nullptr;
  MessageLoop* loop = nullptr;
  Clock* clock = nullptr;
  Dialogs* dialogs = nullptr;
  MousePointer* pointer = nullptr;
  Clipboard* clipboard = nullptr;
  Shell* shell = nullptr;
  SettingsStore* settings = nullptr;
};

}  // namespace quill
