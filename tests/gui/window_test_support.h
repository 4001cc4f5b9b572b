// A window built from scripted host pieces, and the raw events the tests
// send it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "gui/main_window.h"
#include "support/fake_host.h"
#include "support/fake_office.h"

namespace quill::testing {

// Reads the time like SteppingClock and lets a test act at each read, which
// is where a waiting handler is between two yields.
class HookedClock : public SteppingClock {
 public:
  float SecondsSinceMidnight() override {
    if (on_read) on_read();
    return SteppingClock::SecondsSinceMidnight();
  }
  std::function<void()> on_read;
};

struct TestWindow {
  // `real_end`: closing the window ends this process as it ends the
  // program; only for death tests.
  explicit TestWindow(std::string program_folder = "/nonexistent-quill",
                      FakeSuite::Reach reach = FakeSuite::Reach::kManager,
                      bool real_end = false)
      : suite(reach) {
    WindowParts parts;
    parts.errors = &errors;
    parts.dialogs = &dialogs;
    parts.clock = &clock;
    parts.settings = &settings;
    parts.shell = &shell;
    parts.clipboard = &clipboard;
    parts.suite = &suite;
    parts.program_folder = std::move(program_folder);
    if (!real_end) {
      parts.end_program = [this] {
        ++ended;
        extracting_when_ended = window->form().IsExtracting;
      };
    }
    window = std::make_unique<MainWindow>(std::move(parts));
  }

  // Loads and shows the window, as the program does.
  void Start() {
    if (window->Load() == OfficeCheck::kReachable) window->show();
  }

  QPushButton* Button(int number) {
    return window->findChild<QPushButton*>(
        QStringLiteral("PushButton%1").arg(number));
  }
  QTreeWidget* List(int number) {
    return window->findChild<QTreeWidget*>(
        QStringLiteral("ListView%1").arg(number));
  }
  Form1& form() { return window->form(); }

  RecordingErrorSink errors;
  ScriptedDialogs dialogs;
  HookedClock clock;
  MemorySettings settings;
  RecordingShell shell;
  FakeClipboard clipboard;
  QtSettingsStore qt_settings;
  FakeSuite suite;
  int ended = 0;
  bool extracting_when_ended = false;
  std::unique_ptr<MainWindow> window;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
                      Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                    button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The centre of row `row` (from 1) in the list's viewport.
inline QPoint RowCentre(QTreeWidget* list, int row) {
  return list->visualItemRect(list->topLevelItem(row - 1)).center();
}

}  // namespace quill::testing
