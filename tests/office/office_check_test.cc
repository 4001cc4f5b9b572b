/*
 * Tests for CheckOpenOfficeInstalled, which asks the form's suite for its service manager. A
 * reachable suite shows nothing and returns kReachable. A null manager or one that throws brings
 * up one Yes/No message titled with the app title. Yes opens the quoted download page in the
 * shell, and either answer returns kEndProgram. Errors raised by the shell or the dialog on that
 * path are swallowed: they change neither the result nor the error reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/form.h"
#include "office/is_installed.h"
#include "office/suite.h"
#include "platform/error.h"
#include "support/fake_host.h"
#include "support/fake_office.h"

namespace quill {
namespace {

using testing::TestForm;

using testing::FakeSuite;
using Reach = FakeSuite::Reach;

TEST(CheckOpenOfficeInstalled, AReachableSuiteIsInvisible) {
  TestForm t;
  FakeSuite suite(Reach::kManager);
  t.form.suite = &suite;
  EXPECT_EQ(CheckOpenOfficeInstalled(t.form), OfficeCheck::kReachable);
  // The suite is asked by this exact service name.
  EXPECT_EQ(suite.asked, "com.sun.star.ServiceManager");
  EXPECT_TRUE(t.dialogs.messages.empty());
  EXPECT_TRUE(t.shell.opened.empty());
}

TEST(CheckOpenOfficeInstalled, AMissingSuiteAsksAndEndsTheProgram) {
  const std::string text =
      "Error 214878392\r\n\r\nOpenOffice is required to run this software. "
      "It is not installed on this computer.\r\rWoud you like to open this "
      "site now?\r\n\r\n(If you think this error is a mistake and you have "
      "OpenOffice installed, please email a screenshot of this error message "
      "and a screenshot of the OpenOffice 'About' window to "
      "support@tarnwick.example)";
  // A null manager and a throwing one take the same path, each tried with both answers.
  for (Reach reach : {Reach::kNull, Reach::kThrows}) {
    for (Answer answer : {Answer::kYes, Answer::kNo}) {
      TestForm t;
      FakeSuite suite(reach);
      t.form.suite = &suite;
      t.form.app_title = "Quill";
      t.dialogs.answers.push_back(answer);
      EXPECT_EQ(CheckOpenOfficeInstalled(t.form), OfficeCheck::kEndProgram);
      ASSERT_EQ(t.dialogs.messages.size(), 1u);
      EXPECT_EQ(t.dialogs.messages[0].text, text);
      EXPECT_EQ(t.dialogs.messages[0].buttons, Buttons::kYesNo);
      EXPECT_EQ(t.dialogs.messages[0].caption, "Quill");
      // Only Yes opens the page, and its address goes to the shell wrapped in quotes.
      if (answer == Answer::kYes) {
        EXPECT_EQ(t.shell.opened,
                  (std::vector<std::string>{
                      "\"https://www.libreoffice.org/download/\""}));
      } else {
        EXPECT_TRUE(t.shell.opened.empty());
      }
      EXPECT_TRUE(t.errors.reports.empty());
    }
  }
}

// The shell's Open raises, yet the check still returns kEndProgram.
TEST(CheckOpenOfficeInstalled, FailuresOnTheWayOutAreIgnored) {
  struct ThrowingShell : Shell {
    bool Open(const std::string&) override { Raise(kErrFileNotFound); }
  };
  TestForm t;
  ThrowingShell shell;
  t.form.host.shell = &shell;
  t.dialogs.answers.push_back(Answer::kYes);
  EXPECT_EQ(CheckOpenOfficeInstalled(t.form), OfficeCheck::kEndProgram);

  // Here the dialog itself raises before any answer, and the result is still kEndProgram.
  t.dialogs.on_message = [](const std::string&) { Raise(kErrInvalidCall); };
  EXPECT_EQ(CheckOpenOfficeInstalled(t.form), OfficeCheck::kEndProgram);
  // Neither swallowed failure reaches the error sink.
  EXPECT_TRUE(t.errors.reports.empty());
}

}  // namespace
}  // namespace quill
