// The window tests need one QApplication, and a settings folder of their own
// so that no test reads or writes the user's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // A death test's child inherits its parent's folder instead of making one
  // that its abrupt end would leave behind.
  QTemporaryDir settings_dir;
  if (qEnvironmentVariableIsEmpty("QUILL_TEST_SETTINGS_DIR")) {
    qputenv("QUILL_TEST_SETTINGS_DIR", settings_dir.path().toUtf8());
  } else {
    settings_dir.remove();
  }
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     qEnvironmentVariable("QUILL_TEST_SETTINGS_DIR"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
