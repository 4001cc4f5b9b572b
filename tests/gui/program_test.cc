// The window program itself, run as a user or the build runs it.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int exit_code;
  QString output;
};

Outcome RunProgram(const QStringList& arguments, const QString& config_home) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(QUILL_GUI_BIN), arguments);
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
  for (const char* bad : {"soon", "-1", "nan", "7200"}) {
    const Outcome run = RunProgram(
        {QStringLiteral("--pause"), QString::fromLatin1(bad)}, config.path());
    EXPECT_EQ(run.exit_code, 2) << bad << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("--pause"))) << bad;
  }
  const Outcome help = RunProgram({QStringLiteral("--help")}, config.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.output.contains(QStringLiteral("--pause")));
  EXPECT_FALSE(help.output.contains(QStringLiteral("--screenshot")));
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
  EXPECT_EQ(image.size(), QSize(536, 529));
}

}  // namespace
