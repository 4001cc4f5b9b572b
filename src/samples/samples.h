// The example documents in the Samples folder beside the program: their
// stored list ("Snapshot"), the button that loads them, and the helpers both
// rely on.
#pragma once

#include <string>
#include <string_view>

#include "model/form.h"
#include "model/list_view.h"
#include "platform/host.h"

namespace quill {

inline constexpr std::string_view kSampleListKey = "vendrask";
inline constexpr std::string_view kSnapshotKey = "Snapshot";
inline constexpr std::string_view kOpenSamplesQuestion =
    "Would you like this software to open the folder where these sample "
    "files are stored (so that you can view them before working with them)?";

// The folder of the running executable, without a trailing "/"; "" when the
// system cannot tell.
std::string ProgramFolder();

// Where the sample documents are: "Samples" beside the program (a build
// tree), else ../share/quillharrow/Samples from it (an installed program,
// /usr/bin beside /usr/share); the first when neither exists.
std::string SamplesFolderOf(const std::string& program_folder);

// Stores the full paths of the files in program_folder/Samples, joined by
// "|" and enciphered, under "Snapshot". Called at start-up while that
// setting is empty; it has no trap of its own.
void SaveSampleList(Form1& form);

// Puts every stored sample that still exists and is not yet on `list` onto
// it, then offers to open the Samples folder.
void AddSampleFiles(Form1& form, ListView& list);

// True when some row's text equals `path` exactly.
bool IsInFileList(const ListView& list, const std::string& path);

// The "Snapshot" cipher: each UTF-8 byte of `text` is shifted up by the next
// key character (wrapping by 255) and stored as the Windows-1252 character
// of that code, so the stored value is ordinary text; for ASCII this is the
// 8-bit cipher exactly. Yields to `loop` once per character.
std::string EncodeText(const std::string& text, std::string_view key,
                       MessageLoop* loop);
// The reverse walk. Characters that no stored value can hold (a damaged
// setting) read as "?"; the result may then be any bytes, never a failure.
std::string DecodeText(const std::string& text, std::string_view key,
                       MessageLoop* loop);

}  // namespace quill
