/*
 * Prepares the main window when it loads: reads an optional skin file, loads a hand pointer,
 * checks the stored Snapshot setting, sets the caption, the icon and a shortened application
 * title, and adds one column of width 7000 to each list, then returns the office-suite check. Each
 * step runs through one Trap with its own number, in that order. Effects on the window itself come
 * through the callbacks in StartupSteps, and an empty callback leaves its effect out.
 */
#include "app/startup.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "input/file_system.h"
#include "model/error_report.h"
#include "model/form.h"
#include "platform/error.h"
#include "samples/samples.h"

namespace quill {

namespace {

int CodePointCount(std::string_view text) {
  int count = 0;
  for (unsigned char c : text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per code
    // point.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string BeforeLastBlank(std::string_view text) {
  // With no blank, rfind gives npos and the whole text is kept.
  return std::string(text.substr(0, text.rfind(' ')));
}

}  // namespace

std::string ApplicationTitleFrom(std::string_view product_title) {
  if (product_title.find(' ') == std::string_view::npos) {
    return std::string(product_title);
  }
  // The last word always goes, then more words go while the title is over 40 code points and a
  // blank remains: "A B C 2" becomes "A B C".
  std::string title = BeforeLastBlank(product_title);
  while (CodePointCount(title) > 40 && title.find(' ') != std::string::npos) {
    title = BeforeLastBlank(title);
  }
  return title;
}

void SetApplicationTitle(Form1& form) {
  form.app_title = ApplicationTitleFrom(kProductTitle);
}

void ApplySkin(Form1& form,
               const std::function<void(const std::string&)>& apply) {
  const std::filesystem::path path =
      std::filesystem::path(form.program_folder) / "x" / "o.cjs";
  // A plain search for normal files: folders and hidden files do not count.
  std::error_code ec;
  // A missing file, a folder or an error while checking the path skips the skin quietly; only open
  // and read failures after this point raise.
  if (!std::filesystem::is_regular_file(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(kErrPathFileAccess);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Raise(kErrPathFileAccess);
  if (apply) apply(text.str());
}

OfficeCheck Form_Load(Form1& form, const StartupSteps& steps) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "Form_Load"));
  trap.Run(100, [&] { ApplySkin(form, steps.apply_skin); });
  trap.Run(102, [&] {
    const std::string cursor = form.program_folder + "/HAND-M.CUR";
    if (PathExists(cursor) && steps.load_hand_pointer) {
      steps.load_hand_pointer(cursor);
    }
  });
  trap.Run(104, [&] {
    if (form.host.settings == nullptr) Raise(kErrObjectNotSet);
    const std::string snapshot = form.host.settings->GetSetting(
        std::string(kSettingsApp), std::string(kSettingsSection), "Snapshot",
        "");
    // A Snapshot setting that was never stored also comes back empty, through the empty default,
    // and so also writes the sample list.
    if (snapshot.empty()) SaveSampleList(form);
  });
  trap.Run(106, [&] {
    if (steps.set_caption) steps.set_caption(std::string(kProductTitle));
  });
  trap.Run(108, [&] {
    if (steps.set_icon) steps.set_icon();
  });
  trap.Run(110, [&] { SetApplicationTitle(form); });
  trap.Run(112, [&] { form.ListView1->AddColumn(" Writer File(s)"); });
  trap.Run(114, [&] { form.ListView1->SetColumnWidth(1, 7000); });
  trap.Run(116, [&] { form.ListView2->AddColumn("Results"); });
  trap.Run(118, [&] { form.ListView2->SetColumnWidth(1, 7000); });
  return CheckOpenOfficeInstalled(form);
}

}  // namespace quill
