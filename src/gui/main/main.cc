// The window program. Options:
//   --pause SECONDS   the pause after reading each document (default 2)
//   --office NAME     auto (default), builtin or libreoffice
//   --office-timeout SECONDS  one document's limit in LibreOffice (60)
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
#include "office/libreoffice/libreoffice.h"
#include "office/text_source.h"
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
  // An interrupted window leaves no office behind.
  quill::office::StopOfficesOnSignals();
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
  QCommandLineOption office_option(
      QStringLiteral("office"),
      QStringLiteral("Where documents are read: auto (default; LibreOffice "
                     "for what the built-in reader cannot read), builtin or "
                     "libreoffice."),
      QStringLiteral("name"), QStringLiteral("auto"));
  QCommandLineOption office_timeout_option(
      QStringLiteral("office-timeout"),
      QStringLiteral("Give up on a document LibreOffice has not read in this "
                     "many seconds (default 60)."),
      QStringLiteral("seconds"));
  parser.addOption(pause_option);
  parser.addOption(office_option);
  parser.addOption(office_timeout_option);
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
  quill::office::TextSourceOptions source;
  if (!quill::office::ParseOfficeChoice(
          parser.value(office_option).toStdString(), source.office)) {
    std::fprintf(stderr,
                 "quillharrow: --office wants auto, builtin or libreoffice\n");
    return 2;
  }
  if (parser.isSet(office_timeout_option)) {
    bool ok = false;
    const double seconds = parser.value(office_timeout_option).toDouble(&ok);
    if (!ok || !(seconds > 0 && seconds <= 86400)) {
      std::fprintf(stderr,
                   "quillharrow: --office-timeout wants a number of seconds "
                   "from 0 to 86400\n");
      return 2;
    }
    source.office_timeout_seconds = seconds;
  }
  std::unique_ptr<quill::office::OfficeSuite> suite =
      quill::office::MakeOfficeSuite(source);
  parts.suite = suite.get();

  UnattendedDialogs unattended;
  const QString screenshot = parser.value(screenshot_option);
  if (!screenshot.isEmpty()) parts.dialogs = &unattended;

  quill::MainWindow window(std::move(parts));
  // LibreOffice works off this thread; the window keeps serving its events.
  suite->ServeWhileWaiting([&window] {
    if (window.form().host.loop != nullptr) window.form().host.loop->Idle(10);
  });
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
