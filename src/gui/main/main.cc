// The window program: `quillharrow [options] [PATH...]`. Options come from
// one table; PATHs go on the file list as a drop puts them there.
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/main_window.h"
#include "office/libreoffice/libreoffice.h"
#include "office/text_source.h"
#include "samples/samples.h"

namespace {

constexpr char kProgram[] = "quillharrow";

// ParseArguments fills this; a field keeps its default here when its option is absent.
struct Settings {
  float pause_seconds = 2.0f;
  std::string screenshot;          // picture after a run over the samples
  std::string screenshot_running;  // picture in the middle of that run
  quill::office::TextSourceOptions source;  // --office, --office-timeout
  // Every argument that is not an option, in command-line order, including a lone "-" and
  // everything after "--".
  std::vector<std::string> paths;
  bool help = false;
  bool version = false;
};

// One row per option. `help` null hides the option from --help. `apply`
// returns an error message, or "" when the value is taken.
struct OptionSpec {
  const char* short_name;  // may be null
  const char* long_name;
  const char* argument;  // null when the option takes none
  const char* help;
  std::function<std::string(Settings&, const std::string&)> apply;
};

// Built once on the first call and kept for the program's life, so FindOption can hand out
// pointers into it; the row order is the order --help lists them.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {nullptr, "--pause", "SECONDS",
       "pause after reading each document (default 2, 0 for none)",
       [](Settings& s, const std::string& v) -> std::string {
         // strtod leaves end at the first unread character, so "2s" fails the *end test. "" must
         // be caught by v.empty(), because end then sits on its NUL and would pass as 0. isfinite
         // turns away "inf" and "nan"; "1e3" is taken as 1000.
         char* end = nullptr;
         const double seconds = std::strtod(v.c_str(), &end);
         if (v.empty() || *end != '\0' || !std::isfinite(seconds) ||
             seconds < 0 || seconds > 3600) {
           return "--pause wants a number of seconds from 0 to 3600, not '" +
                  v + "'";
         }
         // Narrowed to float, the type WindowParts and the form keep.
         s.pause_seconds = static_cast<float>(seconds);
         return "";
       }},
      {nullptr, "--office", "NAME",
       "auto (default), builtin or libreoffice",
       [](Settings& s, const std::string& v) -> std::string {
         if (!quill::office::ParseOfficeChoice(v, s.source.office)) {
           return "--office wants auto, builtin or libreoffice, not '" + v +
                  "'";
         }
         return "";
       }},
      {nullptr, "--office-timeout", "SECONDS",
       "LibreOffice's limit per document (default 60)",
       [](Settings& s, const std::string& v) -> std::string {
         char* end = nullptr;
         const double seconds = std::strtod(v.c_str(), &end);
         // Unlike --pause, zero is refused here: "0" fails seconds <= 0.
         if (v.empty() || *end != '\0' || !std::isfinite(seconds) ||
             seconds <= 0 || seconds > 86400) {
           return "--office-timeout wants a number of seconds above 0, up "
                  "to 86400, not '" +
                  v + "'";
         }
         s.source.office_timeout_seconds = seconds;
         return "";
       }},
      {nullptr, "--screenshot", "FILE", nullptr,
       [](Settings& s, const std::string& v) {
         s.screenshot = v;
         return std::string();
       }},
      {nullptr, "--screenshot-running", "FILE", nullptr,
       [](Settings& s, const std::string& v) {
         s.screenshot_running = v;
         return std::string();
       }},
      {"-h", "--help", nullptr, "show this help and exit",
       [](Settings& s, const std::string&) {
         s.help = true;
         return std::string();
       }},
      {nullptr, "--version", nullptr, "show the version and exit",
       [](Settings& s, const std::string&) {
         s.version = true;
         return std::string();
       }},
  };
  return table;
}

// A linear search; only rows with a short name (just -h) can match one, so "-x" comes back null
// and is reported as unknown.
const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : OptionTable()) {
    if (name == spec.long_name ||
        (spec.short_name != nullptr && name == spec.short_name)) {
      return &spec;
    }
  }
  return nullptr;
}

// Stops at the first bad argument, with error set and the later arguments unread; on success error
// is left empty. Example: "--pause=0 a.odt -- -x" gives pause 0 and the paths "a.odt" and "-x".
std::optional<Settings> ParseArguments(const std::vector<std::string>& args,
                                       std::string& error) {
  Settings settings;
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_paths || arg.empty() || arg[0] != '-' || arg == "-") {
      settings.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_paths = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inline_value;
    // Only long options split at '=': "-h=1" is looked up whole and is unknown, and "--pause="
    // gives an empty inline value that the pause check refuses.
    if (std::size_t eq = arg.find('=');
        arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    std::string value;
    if (spec->argument != nullptr) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option '" + name + "' needs " + spec->argument;
        return std::nullopt;
      }
    } else if (inline_value) {
      error = "option '" + name + "' takes no value";
      return std::nullopt;
    }
    // A successful apply returns "", which also leaves error empty for the caller.
    error = spec->apply(settings, value);
    if (!error.empty()) return std::nullopt;
  }
  return settings;
}

std::string UsageText() {
  std::string text = std::string("Usage: ") + kProgram +
                     " [options] [PATH...]\n"
                     "Opens the window that collects e-mail addresses from "
                     "Writer documents.\n"
                     "Each PATH goes on the file list as a drop puts it "
                     "there: a folder brings\n"
                     "in every file of its tree.\n\nOptions:\n";
  for (const OptionSpec& spec : OptionTable()) {
    if (spec.help == nullptr) continue;
    std::string names =
        spec.short_name != nullptr
            ? std::string(spec.short_name) + ", " + spec.long_name
            : std::string("    ") + spec.long_name;
    if (spec.argument != nullptr) names += std::string(" ") + spec.argument;
    // Pads the name column to at least 24 characters and always leaves two spaces: "    --pause
    // SECONDS" (19) grows to 24, "    --office-timeout SECONDS" (28) to 30.
    names.resize(std::max<std::size_t>(names.size() + 2, 24), ' ');
    text += "  " + names + spec.help + "\n";
  }
  text +=
      "\nWithout a display, use quillharrow-cli.\n"
      "Exit status: 0 when the window was closed, 1 when it could not be "
      "shown,\n2 for a usage error.\n";
  return text;
}

// An empty value counts as unset, just as an absent one does.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether Qt will find a screen. Checked before Qt starts, since Qt ends
// the process with a core dump when it finds none.
bool HasDisplay() {
  std::string platform =
      IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  // Keeps the platform name before any ':' options, so "xcb:foo" is checked as "xcb"; an unset
  // variable gives "".
  platform = platform.substr(0, platform.find(':'));
  // These platforms draw without a display server, so no display variable is needed.
  for (const char* screenless :
       {"offscreen", "minimal", "vnc", "linuxfb", "eglfs", "vkkhrdisplay"}) {
    if (platform == screenless) return true;
  }
  // Covers "wayland" and names that start with it, such as "wayland-egl".
  if (platform.rfind("wayland", 0) == 0) return IsSet("WAYLAND_DISPLAY");
  if (platform == "xcb") return IsSet("DISPLAY");
  // With no platform chosen, or one not listed, either display variable will do.
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// Paths as a drop gives them: absolute, without a trailing separator.
std::vector<std::string> AsDropped(const std::vector<std::string>& paths) {
  std::vector<std::string> dropped;
  for (const std::string& path : paths) {
    std::error_code ec;
    std::string absolute = path;
    // Relative paths are made absolute against the current folder; if that fails, the path goes on
    // as given.
    if (absolute.empty() || absolute[0] != '/') {
      const std::filesystem::path made = std::filesystem::absolute(path, ec);
      if (!ec) absolute = made.string();
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    dropped.push_back(absolute);
  }
  return dropped;
}

// Answers every question the way a picture run needs: no folder to open,
// no file chosen.
class UnattendedDialogs : public quill::Dialogs {
 public:
  // An OK-only box gets OK; every question with other buttons gets No, so nothing the run asks is
  // agreed to.
  quill::Answer MessageBox(const std::string&, quill::Buttons buttons,
                           const std::string&, bool) override {
    return buttons == quill::Buttons::kOk ? quill::Answer::kOk
                                          : quill::Answer::kNo;
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string&) override {
    return "";
  }
  // An empty file name is what a cancelled file dialog leaves, so open and save pick nothing.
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

// The window as the desktop shows it: a virtual display has no window
// manager to draw the title bar, so the picture draws one above it.
QImage FramedPicture(QWidget& window) {
  // The picture is kBar pixels taller than the window. The fill colours the bar, the icon sits at
  // (6, 5), the title runs from x = 28 to 6 pixels short of the right edge, and the window's
  // content is drawn below the bar.
  const QPixmap content = window.grab();
  constexpr int kBar = 26;
  QImage picture(content.width(), content.height() + kBar,
                 QImage::Format_RGB32);
  picture.fill(QColor(0x2e, 0x5c, 0x8a));
  QPainter painter(&picture);
  painter.drawPixmap(6, 5, window.windowIcon().pixmap(16, 16));
  QFont font = window.font();
  font.setPointSizeF(10);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(28, 0, content.width() - 34, kBar),
                   Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
  painter.drawPixmap(0, kBar, content);
  return picture;
}

// Loads the samples, runs over them and writes the pictures asked for.
int TakePictures(quill::MainWindow& window, const Settings& settings) {
  // Each click runs its handler before click() returns, so loading the samples and the whole
  // extraction happen inside this call while the wrapped caption hook watches.
  QImage running;
  quill::Form1& form = window.form();
  auto shown = form.show_caption;
  // The previous hook is captured by value, so the title still updates during the run and can be
  // put back afterwards.
  form.show_caption = [&, shown](const std::string& caption) {
    if (shown) shown(caption);
    // The first document with results above it, title showing the progress.
    if (running.isNull() && !settings.screenshot_running.empty() &&
        caption != quill::kProductTitle && form.ListView2->RowCount() > 0) {
      running = FramedPicture(window);
    }
  };
  window.findChild<QPushButton*>(QStringLiteral("PushButton8"))->click();
  window.findChild<QPushButton*>(QStringLiteral("PushButton7"))->click();
  // Put back before returning, since the wrapper refers to locals of this function.
  form.show_caption = shown;
  bool saved = true;
  if (!settings.screenshot_running.empty()) {
    saved = running.save(QString::fromStdString(settings.screenshot_running));
  }
  if (!settings.screenshot.empty()) {
    // Scrolls every list to its top so the final picture shows the first rows.
    for (auto* list : window.findChildren<QTreeWidget*>()) list->scrollToTop();
    // The final picture is the bare window with no drawn title bar; its save comes before "&&
    // saved", so it is tried even when the first save failed.
    saved = window.grab().save(QString::fromStdString(settings.screenshot)) &&
            saved;
  }
  if (!saved) std::fprintf(stderr, "%s: cannot write picture\n", kProgram);
  // Becomes the process's exit status through QCoreApplication::exit in main.
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // An interrupted window leaves no office behind.
  quill::office::StopOfficesOnSignals();
  std::string error;
  const std::optional<Settings> settings =
      ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!settings) {
    std::cerr << kProgram << ": " << error << "\nTry '" << kProgram
              << " --help' for more information.\n";
    return 2;
  }
  // --help wins over --version when both are given.
  if (settings->help) {
    std::cout << UsageText();
    return 0;
  }
  if (settings->version) {
    std::cout << kProgram << " " << QUILL_VERSION << "\n";
    return 0;
  }
  if (!HasDisplay()) {
    std::cerr << kProgram
              << ": no display to show the window on (DISPLAY is not set); "
                 "quillharrow-cli reads documents without one\n";
    return 1;
  }

  // Qt's own options are not taken: the table above is the whole command
  // line.
  int qt_argc = 1;
  // QApplication keeps a reference to its argc, so qt_argc must outlive app; as a local of main it
  // does.
  QApplication app(qt_argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillharrow"));
  QApplication::setOrganizationName(QStringLiteral("Tarnwick"));

  quill::WindowParts parts;
  // An empty program folder falls back to the folder of the executable.
  parts.program_folder = quill::ProgramFolder();
  if (parts.program_folder.empty()) {
    parts.program_folder = QCoreApplication::applicationDirPath().toStdString();
  }
  parts.pause_seconds = settings->pause_seconds;
  // The window gets only a raw pointer; suite is declared before window, so it is destroyed after
  // it.
  std::unique_ptr<quill::office::OfficeSuite> suite =
      quill::office::MakeOfficeSuite(settings->source);
  parts.suite = suite.get();

  // Declared before window for the same reason as suite: the window may call it for as long as it
  // lives.
  UnattendedDialogs unattended;
  const bool pictures =
      !settings->screenshot.empty() || !settings->screenshot_running.empty();
  // Only a picture run swaps the dialogs; otherwise parts.dialogs stays null and the window uses
  // its Qt dialogs.
  if (pictures) parts.dialogs = &unattended;

  quill::MainWindow window(std::move(parts));
  // LibreOffice works off this thread; the window keeps serving its events.
  suite->ServeWhileWaiting([&window] {
    // Each wait gives the window's loop up to 10 milliseconds; a window with no loop is not
    // served.
    if (window.form().host.loop != nullptr) window.form().host.loop->Idle(10);
  });
  // Start-up can ask to end; the program then exits with status 0 and the window is never shown.
  if (window.Load() == quill::OfficeCheck::kEndProgram) return 0;
  window.show();

  if (pictures) {
    // A zero timer fires once the event loop runs, so the window is shown and laid out before any
    // picture; exit ends exec with TakePictures' status.
    QTimer::singleShot(0, &window, [&] {
      QCoreApplication::exit(TakePictures(window, *settings));
    });
  } else if (!settings->paths.empty()) {
    // Paths from the command line are dropped the same way, once the loop is running.
    QTimer::singleShot(0, &window,
                       [&] { window.DropPaths(AsDropped(settings->paths)); });
  }
  return QApplication::exec();
}
