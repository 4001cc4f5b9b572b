/*
 * Checks at start-up that the office suite's service manager can be created. When it cannot, it
 * shows the missing-suite message, opens the download page on Yes, and tells the caller to end the
 * program.
 */
#include "office/is_installed.h"

#include "model/error_report.h"
#include "model/form.h"
#include "office/suite.h"

namespace quill {

namespace {

// A null suite, a null manager or any exception all count as unreachable.
bool SuiteReachable(office::OfficeSuite* suite) {
  if (suite == nullptr) return false;
  try {
    // Released at once: the reader makes its own connection per document.
    return suite->CreateServiceManager("com.sun.star.ServiceManager") !=
           nullptr;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string OfficeMissingText() {
  std::string text = "Error 214878392";
  text += "\r\n\r\n";
  text +=
      "OpenOffice is required to run this software. It is not installed on "
      "this computer.";
  text += "\r\r";
  text += "Woud you like to open this site now?";
  text += "\r\n\r\n";
  text +=
      "(If you think this error is a mistake and you have OpenOffice "
      "installed, please email a screenshot of this error message and a "
      "screenshot of the OpenOffice 'About' window to ";
  text += kSupportAddress;
  text += ")";
  return text;
}

OfficeCheck CheckOpenOfficeInstalled(Form1& form) {
  if (SuiteReachable(form.suite)) return OfficeCheck::kReachable;
  // Every step below is best effort: the program ends whatever happens.
  Answer answer = Answer::kNo;
  try {
    if (form.host.dialogs != nullptr) {
      answer = form.host.dialogs->MessageBox(OfficeMissingText(),
                                             Buttons::kYesNo, form.app_title);
    }
  } catch (...) {
  }
  if (answer == Answer::kYes && form.host.shell != nullptr) {
    try {
      // The page is wrapped in double quotes before being handed to the shell.
      form.host.shell->Open("\"" + std::string(kOfficeDownloadPage) + "\"");
    } catch (...) {
    }
  }
  // Reached on every path where the suite was not reachable, whatever the user answered.
  return OfficeCheck::kEndProgram;
}

}  // namespace quill
