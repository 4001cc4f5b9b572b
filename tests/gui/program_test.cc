// The window program itself, run as a user or the build runs it.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// exit_code is -1 for a crash or a timeout.
struct Outcome {
  int exit_code;
  QString output;
};

// `platform` "" runs the program as on a machine with no display at all.
Outcome RunProgram(const QStringList& arguments, const QString& config_home,
                   const QString& platform = QStringLiteral("offscreen")) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With all display variables removed, only `platform` decides which platform plugin the program
  // gets.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  if (!platform.isEmpty())
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  // Settings go under the given folder, away from the user's own.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
  program.setProcessEnvironment(env);
  // Merged channels put stderr and stdout in the same captured output.
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(QUILL_GUI_BIN), arguments);
  // Waits 60000 ms, or 60 seconds; on timeout the process is killed and reaped before returning.
  if (!program.waitForFinished(60000)) {
    program.kill();
    program.waitForFinished();
    return {-1, QStringLiteral("timed out")};
  }
  return {
      program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
      QString::fromLocal8Bit(program.readAll())};
}

TEST(Program, RefusesAPauseThatIsNotANumberOfSeconds) {
  QTemporaryDir config;
  // Text, a negative, NaN and 7200 are all refused with exit code 2 and a message naming --pause.
  for (const char* bad : {"soon", "-1", "nan", "7200"}) {
    const Outcome run = RunProgram(
        {QStringLiteral("--pause"), QString::fromLatin1(bad)}, config.path());
    EXPECT_EQ(run.exit_code, 2) << bad << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("--pause"))) << bad;
  }
  const Outcome help = RunProgram({QStringLiteral("--help")}, config.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.output.contains(QStringLiteral("--pause")));
  // --screenshot stays out of the help text though the program accepts it.
  EXPECT_FALSE(help.output.contains(QStringLiteral("--screenshot")));
}

TEST(Program, UsageErrorsSayOneThingInOneStyleAndExitTwo) {
  QTemporaryDir config;
  const QStringList cases[] = {
      {QStringLiteral("--bogus")},
      {QStringLiteral("-x"), QStringLiteral("/docs/a.odt")},
      {QStringLiteral("--pause")},
      {QStringLiteral("--pause=soon")},
      {QStringLiteral("--help=yes")},
  };
  for (const QStringList& args : cases) {
    const Outcome run = RunProgram(args, config.path());
    EXPECT_EQ(run.exit_code, 2) << args.join(' ').toStdString();
    const QStringList lines = run.output.trimmed().split('\n');
    // Every usage error is exactly two lines: the message, then the hint.
    ASSERT_EQ(lines.size(), 2) << run.output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("quillharrow: ")));
    EXPECT_EQ(lines[1],
              QStringLiteral("Try 'quillharrow --help' for more information."));
  }
  const Outcome version =
      RunProgram({QStringLiteral("--version")}, config.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.output.startsWith(QStringLiteral("quillharrow ")));
  // --version prints exactly one line.
  EXPECT_EQ(version.output.count('\n'), 1);
}

// Help and version need no display; the window says in one line that it
// has none instead of ending with a core dump.
TEST(Program, WithoutADisplaySaysSoAndExitsOne) {
  QTemporaryDir config;
  // No platform at all and xcb without DISPLAY must both fail cleanly.
  for (const QString& platform : {QString(), QStringLiteral("xcb")}) {
    const Outcome run = RunProgram({}, config.path(), platform);
    EXPECT_EQ(run.exit_code, 1) << run.output.toStdString();
    EXPECT_EQ(run.output.count('\n'), 1) << run.output.toStdString();
    EXPECT_TRUE(
        run.output.startsWith(QStringLiteral("quillharrow: no display")));
  }
  // Help still works with no platform set.
  EXPECT_EQ(RunProgram({QStringLiteral("--help")}, config.path(), QString())
                .exit_code,
            0);
}

// Starts, loads the samples, runs over them without pausing, and saves the
// window's picture: the path `make screenshot` takes.
TEST(Program, RunsTheSamplesAndSavesAPicture) {
  QTemporaryDir config;
  const QString picture = config.filePath(QStringLiteral("window.png"));
  const Outcome run =
      RunProgram({QStringLiteral("--pause"), QStringLiteral("0"),
                  QStringLiteral("--screenshot"), picture},
                 config.path());
  ASSERT_EQ(run.exit_code, 0) << run.output.toStdString();
  const QImage image(picture);
  // The saved picture has the window's client size, 536 by 529.
  EXPECT_EQ(image.size(), QSize(536, 529));

  // The same run pictured halfway, with a title bar above the window.
  const QString running = config.filePath(QStringLiteral("running.png"));
  const Outcome mid =
      RunProgram({QStringLiteral("--pause"), QStringLiteral("0"),
                  QStringLiteral("--screenshot-running"), running},
                 config.path());
  ASSERT_EQ(mid.exit_code, 0) << mid.output.toStdString();
  // The mid-run picture is 26 pixels taller: 529 + 26 for the title bar.
  EXPECT_EQ(QImage(running).size(), QSize(536, 529 + 26));
}

}  // namespace
