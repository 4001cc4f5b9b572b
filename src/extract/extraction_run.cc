// The start button: every document of the file list, read and judged in turn,
// with the new addresses appended to the results list.
#include <string>
#include <vector>

#include "extract/extract_email.h"
#include "model/error_report.h"
#include "model/form.h"
#include "model/wait_seconds.h"
#include "office/writer.h"

namespace quill {
namespace {

void ShowCaption(Form1& form, const std::string& caption) {
  if (form.show_caption) form.show_caption(caption);
}

}  // namespace

void PushButton7_Click(Form1& form) {
  if (form.IsExtracting) return;  // a second press during a run
  form.IsExtracting = true;
  form.stop_requested = false;  // an Esc from before the run does not count
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton7_Click"));

  bool no_files = false;
  trap.Run(100, [&] { no_files = form.ListView1->RowCount() == 0; });
  if (no_files) {
    trap.Run(102, [&] {
      form.host.dialogs->MessageBox("No files added.", Buttons::kOk,
                                    form.app_title);
    });
    form.IsExtracting = false;
    return;
  }

  trap.Run(104, [&] { form.Yield(); });
  AddressSet found;
  int row_count = 0;
  trap.Run(106, [&] { row_count = form.ListView1->RowCount(); });
  for (int i = 1; i <= row_count && !form.stop_requested; ++i) {
    trap.Run(107, [&] {
      ShowCaption(form, std::string(kProductTitle) + " - " + std::to_string(i) +
                            " of " + std::to_string(row_count));
    });
    trap.Run(108, [&] { form.SetPointer(kPointerHourglass); });
    std::string path;
    // A row removed since the count was taken cannot give a path; nothing
    // is read for it rather than reading the previous document again.
    if (!trap.Run(110, [&] { path = form.ListView1->RowText(i); })) continue;
    std::string text;
    trap.Run(112, [&] { text = ReturnDocumentString(form, path); });
    trap.Run(114, [&] { form.SetPointer(kPointerHourglass); });
    trap.Run(116, [&] { WaitSeconds(form, form.pause_seconds); });
    std::vector<std::string> addresses;
    trap.Run(118, [&] {
      addresses = ExtractEmailToArray(std::move(text), found, form.host.loop,
                                      form.host.errors);
    });
    // Each result row names, as its hover text, the document it came from.
    for (const std::string& address : addresses) {
      trap.Run(120, [&] {
        form.ListView2->SetRowTip(form.ListView2->AddRow(address), path);
      });
    }
    trap.Run(122, [&] { form.SetPointer(kPointerHourglass); });
  }
  found.clear();
  form.stop_requested = false;
  trap.Run(123, [&] { ShowCaption(form, std::string(kProductTitle)); });
  trap.Run(124, [&] { form.SetPointer(kPointerDefault); });
  trap.Run(126, [&] {
    form.host.dialogs->MessageBox("Done.", Buttons::kOk, form.app_title);
  });
  form.IsExtracting = false;
}

}  // namespace quill
