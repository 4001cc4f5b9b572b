/*
 * Finds the program's Samples folder, stores the paths of its files as one enciphered settings
 * value, and reads that value back to fill the file list. SaveSampleList lists the folder, joins
 * the paths with "|", enciphers them with EncodeText and saves them under "Snapshot".
 * AddSampleFiles reads that value, deciphers it with DecodeText and splits it at "|", adds each
 * path that exists and is not yet listed, then offers to open the folder. PushButton8_Click runs
 * AddSampleFiles under a Trap so that failures are reported for Form1.
 */
#include "samples/samples.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "input/add_folder.h"
#include "input/file_system.h"
#include "model/error_report.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace quill {
namespace {

// The reverse of Cp1252ToUnicode. ASCII and 0xA0–0xFF map to themselves, the 0x80–0x9F row is
// searched, and any other character becomes '?'.
unsigned char UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    return static_cast<unsigned char>(cp);
  }
  for (unsigned c = 0x80; c <= 0x9F; ++c) {
    if (Cp1252ToUnicode(static_cast<unsigned char>(c)) == cp) {
      return static_cast<unsigned char>(c);
    }
  }
  return '?';
}

void Yield(MessageLoop* loop) {
  if (loop != nullptr) loop->DoEvents();
}

std::string SamplesFolder(const Form1& form) {
  return SamplesFolderOf(form.program_folder);
}

// Empty parts are kept: "a||b" gives three parts and "" gives one empty part. For the last part
// bar is npos, so substr runs to the end.
std::vector<std::string> SplitAtBar(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

// Reads the /proc/self/exe link. A result that fills the whole 4096-byte buffer may be truncated,
// so it gives "".
std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return "";
  buffer.resize(n);
  std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return "";
  return buffer.substr(0, slash);
}

// e.g. a program folder of /usr/bin tries /usr/bin/Samples, then /usr/share/quillharrow/Samples.
std::string SamplesFolderOf(const std::string& program_folder) {
  const std::string beside = program_folder + "/Samples";
  if (IsDirectory(beside)) return beside;
  const std::size_t slash = program_folder.rfind('/');
  if (slash != std::string::npos) {
    const std::string prefix = program_folder.substr(0, slash);
    const std::string installed = prefix + "/share/quillharrow/Samples";
    if (IsDirectory(installed)) return installed;
  }
  return beside;
}

// e.g. 'a' (0x61) under key 'v' (0x76) gives 0xD7, which is stored as U+00D7 in two UTF-8 bytes;
// an empty key leaves the text as it is.
std::string EncodeText(const std::string& text, std::string_view key,
                       MessageLoop* loop) {
  if (key.empty()) return text;
  std::string out;
  std::size_t k = 0;
  for (unsigned char c : text) {
    Yield(loop);
    int v = c + static_cast<unsigned char>(key[k]);
    k = (k + 1) % key.size();
    // Subtracting 255 matches the +255 in DecodeText; e.g. 200 + 200 = 400 becomes 145, and
    // decoding gives 145 − 200 = −55, then 200.
    if (v > 255) v -= 255;
    AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(v)));
  }
  return out;
}

std::string DecodeText(const std::string& text, std::string_view key,
                       MessageLoop* loop) {
  if (key.empty()) return text;
  std::string out;
  std::size_t k = 0;
  // The key index moves once per decoded character, just as the encoder moves it once per byte,
  // because each enciphered byte became one character.
  for (std::size_t i = 0; i < text.size();) {
    Yield(loop);
    std::optional<char32_t> cp = NextCodePoint(text, i);
    int c = cp ? UnicodeToCp1252(*cp) : '?';
    int v = c - static_cast<unsigned char>(key[k]);
    k = (k + 1) % key.size();
    if (v < 1) v += 255;
    out += static_cast<char>(v);
  }
  return out;
}

// Scans every row without stopping at a match; rows are numbered from 1.
bool IsInFileList(const ListView& list, const std::string& path) {
  bool found = false;
  const int rows = list.RowCount();
  for (int row = 1; row <= rows; ++row) {
    if (list.RowText(row) == path) found = true;
  }
  return found;
}

void SaveSampleList(Form1& form) {
  const std::vector<std::string> names =
      GetFilesInFolder(SamplesFolder(form), "*.*");
  std::string list;
  // Starts at index 1, so element 0 of the returned names is never stored.
  for (std::size_t i = 1; i < names.size(); ++i) {
    list += SamplesFolder(form) + "/" + names[i] + "|";
  }
  // Drops the trailing "|" so that splitting gives no empty last part.
  if (!list.empty()) list.pop_back();
  const std::string stored = EncodeText(list, kSampleListKey, form.host.loop);
  // A missing settings store raises 91 only after the list has been built, for the caller's trap
  // to report.
  if (form.host.settings == nullptr) Raise(kErrObjectNotSet);
  form.host.settings->SaveSetting(std::string(kSettingsApp),
                                  std::string(kSettingsSection),
                                  std::string(kSnapshotKey), stored);
}

void AddSampleFiles(Form1& form, ListView& list) {
  if (form.host.settings == nullptr || form.host.dialogs == nullptr) {
    Raise(kErrObjectNotSet);
  }
  const std::string stored = form.host.settings->GetSetting(
      std::string(kSettingsApp), std::string(kSettingsSection),
      std::string(kSnapshotKey), "");
  const std::string plain = DecodeText(stored, kSampleListKey, form.host.loop);
  // An empty or missing setting adds nothing; a stored path that no longer exists is skipped.
  if (!plain.empty()) {
    for (const std::string& path : SplitAtBar(plain)) {
      if (PathExists(path) && !IsInFileList(list, path)) list.AddRow(path);
    }
  }
  const Answer answer = form.host.dialogs->MessageBox(
      std::string(kOpenSamplesQuestion), Buttons::kYesNo, form.app_title);
  // Any answer but Yes, or a host with no shell, ends here without opening anything.
  if (answer != Answer::kYes || form.host.shell == nullptr) return;
  try {
    // The shell takes the plain path; it is not a command line, so no quotes.
    form.host.shell->Open(SamplesFolder(form) + "/");
  } catch (...) {
    // A shell that cannot open the folder is not worth a report.
  }
}

void PushButton8_Click(Form1& form) {
  // Failures inside the step are reported under Form1.PushButton8_Click, with the step run as
  // statement 100.
  Trap trap(form.host.errors, ErrorLocation("Form1", "PushButton8_Click"));
  trap.Run(100, [&] {
    // A missing list raises 91 inside the trap, so it is reported rather than dereferenced.
    if (form.ListView1 == nullptr) Raise(kErrObjectNotSet);
    AddSampleFiles(form, *form.ListView1);
  });
}

}  // namespace quill
