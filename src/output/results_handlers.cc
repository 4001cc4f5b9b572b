// The results list's buttons and keys: the two saves, the clipboard copy,
// clearing, and the Delete key.
#include <string>

#include "input/file_system.h"
#include "model/error_report.h"
#include "model/form.h"
#include "output/clipboard.h"
#include "output/save_comma.h"
#include "output/save_list.h"
#include "output/writer_env.h"
#include "platform/error.h"

namespace quill {
namespace {

constexpr int kKeyDelete = 46;

// Both saves share the one file dialog, which keeps its file name and filter
// index from the last use; neither is reset here.
void ConfigureSaveDialog(FileDialogState& dialog) {
  dialog.flags = 0x280201;
  dialog.title = "Save";
  dialog.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";
}

// The chosen path, or empty when cancelled. A dialog that fails gives no
// name, so a stale one from an earlier use can never be written to.
std::string AskSaveName(Form1& form) {
  form.host.dialogs->ShowSave(form.CommonDialog1);
  return form.CommonDialog1.file_name;
}

}  // namespace

void PushButton2_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton2_Click"));
  std::string name;
  trap.Run(100, [&] { ConfigureSaveDialog(form.CommonDialog1); });
  trap.Run(102, [&] { name = AskSaveName(form); });
  if (name.empty()) return;
  trap.Run(104, [&] { form.SetPointer(kPointerHourglass); });
  trap.Run(106, [&] {
    SaveListviewAsCommaDelimToFile(*form.ListView2, name, nullptr,
                                   WriterEnvFor(form));
  });
  trap.Run(108, [&] { form.SetPointer(kPointerArrow); });
}

void PushButton5_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton5_Click"));
  trap.Run(100, [&] {
    if (form.host.clipboard == nullptr) Raise(kErrObjectNotSet);
    CopyListviewToClipboard(*form.ListView2, form.host.loop,
                            *form.host.clipboard);
  });
  trap.Run(102, [&] {
    form.host.dialogs->MessageBox(
        "Results have been copied to the clipboard.\r\rClick a text area "
        "where you normally type and press Ctrl+V to paste the clipboard.",
        Buttons::kOk, form.app_title);
  });
}

void PushButton6_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton6_Click"));
  std::string name;
  trap.Run(100, [&] { ConfigureSaveDialog(form.CommonDialog1); });
  trap.Run(102, [&] { name = AskSaveName(form); });
  if (name.empty()) return;
  if (PathExists(name)) {
    // Anything but a plain Yes, a failed question included, keeps the file.
    Answer answer = Answer::kNo;
    trap.Run(104, [&] {
      answer = form.host.dialogs->MessageBox(
          "Are you sure you wish to overwrite " + name + " ?", Buttons::kYesNo,
          form.app_title, true);
    });
    if (answer != Answer::kYes) return;
  }
  trap.Run(106, [&] { form.SetPointer(kPointerHourglass); });
  trap.Run(108, [&] {
    SaveListviewProperlySpaced(*form.ListView2, name, nullptr,
                               WriterEnvFor(form));
  });
  trap.Run(110, [&] { form.SetPointer(kPointerArrow); });
}

void PushButton9_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton9_Click"));
  trap.Run(100, [&] { form.ListView2->Clear(); });
}

void ListView2_KeyDown(Form1& form, int key_code) {
  // No trap and no report; but nothing may escape an event handler.
  try {
    if (key_code != kKeyDelete) return;
    if (form.Pointer() == kPointerHourglass) return;
    ListView& results = *form.ListView2;
    if (results.RowCount() == 0) return;
    // Several highlighted rows still lose only the current one; none, none.
    const int selected = results.SelectedIndex();
    if (selected == 0) return;
    results.RemoveRow(selected);
  } catch (...) {
  }
}

}  // namespace quill
