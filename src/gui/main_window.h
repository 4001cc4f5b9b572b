// The one window: lays out the controls, owns the Qt host pieces, and
// forwards every event to the core handlers. Tests inject their own host
// pieces through WindowParts.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/qt_host.h"
#include "gui/qt_list_view.h"
#include "model/form.h"
#include "office/is_installed.h"

namespace quill {

namespace office {
class OfficeSuite;
}

// Host pieces the window takes from outside; a null member gets the Qt one.
struct WindowParts {
  ErrorSink* errors = nullptr;
  Dialogs* dialogs = nullptr;
  Clock* clock = nullptr;
  SettingsStore* settings = nullptr;
  Shell* shell = nullptr;
  Clipboard* clipboard = nullptr;
  office::OfficeSuite* suite = nullptr;
  std::string program_folder;
  float pause_seconds = 2.0f;
  // Ends the program when the window is closed. The default quits the event
  // loop, or exits at once when a handler is in the middle of a yield.
  std::function<void()> end_program;
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(WindowParts parts, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence; kEndProgram means: end now, never show.
  OfficeCheck Load();

  Form1& form() { return form_; }
  // Puts paths on the file list as a drop of them would.
  void DropPaths(const std::vector<std::string>& paths);
  // Whether a handler is running (possibly yielding further down).
  bool InHandler() const { return handler_depth_ > 0; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void WireHandlers();
  QPushButton* AddButton(int number, const char* text, int left, int top,
                         int width);
  // Runs one handler; whatever escapes it is reported, never fatal.
  void Invoke(const char* procedure, const std::function<void()>& body);
  void LoadHandPointer(const std::string& path);
  void StartDrag();

  WindowParts parts_;
  QtErrorSink qt_errors_;
  QtMessageLoop loop_;
  QtClock qt_clock_;
  QtDialogs qt_dialogs_;
  WindowPointer pointer_;
  QtClipboard qt_clipboard_;
  QtShell qt_shell_;
  QtSettingsStore qt_settings_;

  ListWidget* files_widget_ = nullptr;
  ListWidget* results_widget_ = nullptr;
  std::unique_ptr<QtListView> files_;
  std::unique_ptr<QtListView> results_;
  std::array<QPushButton*, 10> buttons_{};  // PushButton1..9 at 1..9

  Form1 form_;
  int handler_depth_ = 0;
  bool ending_ = false;
};

}  // namespace quill
