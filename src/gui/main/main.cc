// The window program. Options:
//   --pause SECONDS   the pause after reading each document (default 2)
//   --screenshot FILE (hidden) load the samples, run, save the window's
//                     image to FILE and quit; used to make the docs image
#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "gui/main_window.h"
#include "office/builtin_suite.h"
#include "samples/samples.h"

namespace {

// Answers every question the way a picture run needs: no folder to open,
// no file chosen.
class UnattendedDialogs : public quill::Dialogs {
 public:
  quill::Answer MessageBox(const std::string&, quill::Buttons buttons,
                           const std::string&, bool) override {
    return buttons == quill::Buttons::kOk ? quill::Answer::kOk
                                          : quill::Answer::kNo;
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string&) override {
    return "";
  }
  void ShowOpen(quill::FileDialogState& state) override {
    state.file_name.clear();
  }
  void ShowSave(quill::FileDialogState& state) override {
    state.file_name.clear();
  }
  std::string BrowseForFolder(const std::string&, const std::string&) override {
    return "";
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillharrow"));
  QApplication::setOrganizationName(QStringLiteral("Tarnwick"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Collects e-mail addresses from Writer documents."));
  parser.addHelpOption();
  QCommandLineOption pause_option(
      QStringLiteral("pause"),
      QStringLiteral("Pause after reading each document, in seconds "
                     "(default 2; 0 for none)."),
      QStringLiteral("seconds"));
  QCommandLineOption screenshot_option(QStringLiteral("screenshot"),
                                       QStringLiteral("Save a picture."),
                                       QStringLiteral("file"));
  screenshot_option.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(pause_option);
  parser.addOption(screenshot_option);
  parser.process(app);

  quill::WindowParts parts;
  parts.program_folder = quill::ProgramFolder();
  if (parts.program_folder.empty()) {
    parts.program_folder = QCoreApplication::applicationDirPath().toStdString();
  }
  if (parser.isSet(pause_option)) {
    bool ok = false;
    const double seconds = parser.value(pause_option).toDouble(&ok);
    if (!ok || !(seconds >= 0 && seconds <= 3600)) {
      std::fprintf(stderr,
                   "quillharrow: --pause wants a number of seconds from 0 "
                   "to 3600\n");
      return 2;
    }
    parts.pause_seconds = static_cast<float>(seconds);
  }
  quill::office::BuiltinOfficeSuite suite;
  parts.suite = &suite;

  UnattendedDialogs unattended;
  const QString screenshot = parser.value(screenshot_option);
  if (!screenshot.isEmpty()) parts.dialogs = &unattended;

  quill::MainWindow window(std::move(parts));
  if (window.Load() == quill::OfficeCheck::kEndProgram) return 0;
  window.show();

  if (!screenshot.isEmpty()) {
    QTimer::singleShot(0, &window, [&] {
      window.findChild<QPushButton*>(QStringLiteral("PushButton8"))->click();
      window.findChild<QPushButton*>(QStringLiteral("PushButton7"))->click();
      for (auto* list : window.findChildren<QTreeWidget*>())
        list->scrollToTop();
      const bool saved = window.grab().save(screenshot);
      if (!saved) std::fprintf(stderr, "quillharrow: cannot write picture\n");
      QCoreApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
