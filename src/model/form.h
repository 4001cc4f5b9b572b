// The main window as the core sees it: both lists, the host interfaces, the
// window-level state, and every event handler as a plain procedure over it.
// The Qt window (src/app/qt) owns one Form1 and forwards its events here; the
// tests drive the same procedures with in-memory lists and scripted dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_view.h"
#include "platform/host.h"

namespace quill {

namespace office {
class OfficeSuite;
}

inline constexpr std::string_view kProductTitle = "Quillharrow";
inline constexpr std::string_view kSettingsApp = "Tarnwick";
inline constexpr std::string_view kSettingsSection = "Quillharrow";

struct Form1 {
  ListView* ListView1 = nullptr;  // the file list
  ListView* ListView2 = nullptr;  // the results list
  Host host;
  office::OfficeSuite* suite = nullptr;

  // The caption of every box that names none of its own.
  std::string app_title;
  // The folder holding the executable, without a trailing "/".
  std::string program_folder;

  // The shared file dialog: it keeps its file name and filter index between
  // uses, as the save buttons rely on.
  FileDialogState CommonDialog1;

  bool IsExtracting = false;
  // Set by Esc during a run: the run stops after the document it is on.
  bool stop_requested = false;
  // Shows a window title; the run shows its progress there. Null where there
  // is no window.
  std::function<void(const std::string&)> show_caption;
  // The pause after reading each document, in seconds (2 unless the user
  // asked for another with --pause).
  float pause_seconds = 2.0f;

  // The folder-scan button's remembered folder.
  std::string remembered_folder;

  // File-list drag state.
  bool MouseIsDown = false;
  std::uint64_t DraggedItem = 0;  // ListView::RowKey, 0 for none

  int Pointer() const { return host.pointer ? host.pointer->Get() : 0; }
  void SetPointer(int value) {
    if (host.pointer) host.pointer->Set(value);
  }
  void Yield() {
    if (host.loop) host.loop->DoEvents();
  }
};

// Extraction run (extract/extraction_run.cc).
void PushButton7_Click(Form1& form);

// Adding documents (input/).
void PushButton1_Click(Form1& form);  // add files by dialog
void PushButton3_Click(Form1& form);  // clear the file list
void PushButton4_Click(Form1& form);  // add all files of a folder tree
void ListView1_OLEDragDrop(Form1& form, const std::vector<std::string>& paths);

// Results output (output/).
void PushButton2_Click(Form1& form);  // save comma delimited
void PushButton5_Click(Form1& form);  // copy to clipboard
void PushButton6_Click(Form1& form);  // save as spaced text
void PushButton9_Click(Form1& form);  // clear results
void ListView2_KeyDown(Form1& form, int key_code);

// Samples (samples/).
void PushButton8_Click(Form1& form);

}  // namespace quill
