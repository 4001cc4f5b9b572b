// The file list's adding commands: the add-files dialog, "Clear List", the
// folder button and dropping files and folders on the list.
#include <string>
#include <vector>

#include "input/add_folder.h"
#include "input/normalize_path.h"
#include "model/error_report.h"
#include "model/form.h"
#include "platform/error.h"

namespace quill {
namespace {

constexpr int kOpenFlags = 0x280201;
constexpr char kOpenTitle[] =
    "Add File(s) - Use Ctrl & Shift to select multiple files";
constexpr char kOpenFilter[] =
    "Writer Documents (*.odt;*.ott;*.sxw;*.stw)|*.odt;*.ott;*.sxw;*.stw|"
    "All Files (*.*)|*.*";
constexpr char kTooManyFiles[] =
    "You've selected too many files to add.\r\rPlease try adding via the "
    "\"Add All\" button.";
constexpr char kExtensionPrompt[] =
    "Enter file extension to load:\r\r(* for all files, txt for all txt "
    "files, doc for all doc files, etc.)";
constexpr char kFolderPrompt[] = "Please select folder:";
constexpr char kExtensionKey[] = "Extension";
constexpr char kLastFolderKey[] = "LastFolder";

template <class T>
T& Need(T* object) {
  if (object == nullptr) Raise(kErrObjectNotSet);
  return *object;
}

std::string ReadSetting(Form1& form, const char* key,
                        const std::string& default_value) {
  return Need(form.host.settings)
      .GetSetting(std::string(kSettingsApp), std::string(kSettingsSection), key,
                  default_value);
}

void WriteSetting(Form1& form, const char* key, const std::string& value) {
  Need(form.host.settings)
      .SaveSetting(std::string(kSettingsApp), std::string(kSettingsSection),
                   key, value);
}

std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t nul = text.find('\0', start);
    parts.push_back(text.substr(start, nul - start));
    if (nul == std::string::npos) return parts;
    start = nul + 1;
  }
}

}  // namespace

void PushButton1_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton1_Click"));
  FileDialogState& dialog = form.CommonDialog1;
  trap.Run(100, [&] {
    dialog.file_name = "";
    dialog.flags = kOpenFlags;
    dialog.title = kOpenTitle;
    dialog.filter = kOpenFilter;
  });
  try {
    Need(form.host.dialogs).ShowOpen(dialog);
  } catch (const Error& e) {
    if (e.number() == kErrDialogBufferTooSmall) {
      trap.Run(102, [&] {
        Need(form.host.dialogs)
            .MessageBox(kTooManyFiles, Buttons::kOk, form.app_title);
      });
      return;
    }
    trap.Report(102, e.what());
  } catch (const std::exception& e) {
    trap.Report(102, DescribeException(e));
  } catch (...) {
    trap.Report(102, "Unknown error");
  }
  if (dialog.file_name.empty()) return;
  const std::vector<std::string> parts = SplitAtNul(dialog.file_name);
  if (parts.size() == 1) {
    trap.Run(106, [&] { Need(form.ListView1).AddRow(parts[0]); });
    return;
  }
  for (std::size_t k = 1; k < parts.size(); ++k) {
    trap.Run(108, [&] {
      Need(form.ListView1).AddRow(NormalizePath(parts[0] + "/" + parts[k]));
    });
  }
}

void PushButton3_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton3_Click"));
  trap.Run(100, [&] {
    if (form.Pointer() == kPointerHourglass) return;
    Need(form.ListView1).Clear();
  });
}

void PushButton4_Click(Form1& form) {
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton4_Click"));
  std::string ext_default;
  trap.Run(100, [&] { ext_default = ReadSetting(form, kExtensionKey, "odt"); });
  std::string ext;
  trap.Run(102, [&] {
    ext = Need(form.host.dialogs)
              .InputBox(kExtensionPrompt, form.app_title, ext_default);
  });
  // Saved at once, so the answer survives a cancelled folder picker.
  trap.Run(104, [&] {
    if (!ext.empty()) WriteSetting(form, kExtensionKey, ext);
  });
  if (ext.empty()) return;
  trap.Run(106, [&] {
    form.remembered_folder = ReadSetting(form, kLastFolderKey, "");
  });
  std::string folder;
  trap.Run(108, [&] {
    folder = BrowseForFolder(form.host, kFolderPrompt, form.remembered_folder);
  });
  if (folder.empty()) return;
  trap.Run(110, [&] {
    form.remembered_folder = folder;
    WriteSetting(form, kLastFolderKey, folder);
  });
  trap.Run(112, [&] { form.SetPointer(kPointerHourglass); });
  // The walk yields; a second scan started meanwhile adds its rows first.
  AddFolderTree(
      folder, "*." + ext, form.host, trap, 114,
      [&](const std::string& path) { Need(form.ListView1).AddRow(path); });
  trap.Run(120, [&] { form.SetPointer(kPointerDefault); });
}

void ListView1_OLEDragDrop(Form1& form, const std::vector<std::string>& paths) {
  // No trap of its own is asked for, but one failing file must neither end
  // the program nor lose the rest of the drop.
  Trap trap(form.host.errors, ErrorLocation("Form1", "ListView1_OLEDragDrop"));
  for (const std::string& path : paths) {
    bool is_folder = false;
    trap.Run(100, [&] { is_folder = IsDroppedFolder(path); });
    if (!is_folder) {
      trap.Run(102, [&] { Need(form.ListView1).AddRow(path); });
      continue;
    }
    // Rows go on the list folder by folder, so a "Clear List" pressed while
    // a later folder is walked acts on what is there by then.
    AddFolderTree(path, "*.*", form.host, trap, 104, [&](const std::string& p) {
      Need(form.ListView1).AddRow(p);
    });
  }
}

}  // namespace quill
