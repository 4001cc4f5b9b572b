// Stand-ins for handlers that other modules are still building, so that the
// window links and can be exercised. Each goes once its module lands.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/error_report.h"
#include "app/form.h"

namespace quill {

bool PathExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

void SaveSampleList(Form1& form) {}

void PushButton1_Click(Form1& form) {
  form.CommonDialog1.file_name.clear();
  form.CommonDialog1.flags = 0x280201;
  form.CommonDialog1.title =
      "Add File(s) - Use Ctrl & Shift to select multiple files";
  form.CommonDialog1.filter =
      "Writer Documents (*.odt;*.ott;*.sxw;*.stw)|*.odt;*.ott;*.sxw;*.stw|All "
      "Files (*.*)|*.*";
  form.host.dialogs->ShowOpen(form.CommonDialog1);
  if (!form.CommonDialog1.file_name.empty()) {
    form.ListView1->AddRow(form.CommonDialog1.file_name);
  }
}

void PushButton3_Click(Form1& form) {
  if (form.Pointer() == kPointerHourglass) return;
  form.ListView1->Clear();
}

void PushButton4_Click(Form1& form) {}

void ListView1_OLEDragDrop(Form1& form, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) form.ListView1->AddRow(path);
}

void PushButton8_Click(Form1& form) {}

}  // namespace quill
