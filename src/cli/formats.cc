#include "cli/formats.h"

#include "model/list_view.h"
#include "output/save_comma.h"
#include "output/save_list.h"
#include "output/writer_env.h"

namespace quill::cli {
namespace {

// Keeps the first failure's description: a stream that failed fails again
// for every line after it, which says nothing new.
class FirstErrorSink : public ErrorSink {
 public:
  void ShowErrorReport(const std::string& text) override {
    if (reports++ == 0) first = text.substr(0, text.find("\r\n"));
  }
  int reports = 0;
  std::string first;
};

// The writers' file device, holding what they write in memory; the command
// line's own output then puts it where -o says, as it does every format.
class MemoryFileIo : public FileIo {
 public:
  explicit MemoryFileIo(std::string& bytes) : bytes_(bytes) {}
  int Open(const std::string&, int, mode_t) override { return kFd; }
  ssize_t Write(int, const void* data, size_t size) override {
    bytes_.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  }
  int Fsync(int) override { return 0; }
  int Fchmod(int, mode_t) override { return 0; }
  int Close(int) override { return 0; }
  int Rename(const std::string&, const std::string&) override { return 0; }
  int Unlink(const std::string&) override { return 0; }

 private:
  static constexpr int kFd = 1000;  // never reaches the system
  std::string& bytes_;
};

// A writer never asks here (nothing exists at the name it is given), but a
// question would be answered as naming the file with -o answers it.
class ConsentingDialogs : public Dialogs {
 public:
  Answer MessageBox(const std::string&, Buttons buttons, const std::string&,
                    bool) override {
    return buttons == Buttons::kYesNo ? Answer::kYes : Answer::kOk;
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string&) override {
    return "";
  }
  void ShowOpen(FileDialogState& state) override { state.file_name.clear(); }
  void ShowSave(FileDialogState& state) override { state.file_name.clear(); }
  std::string BrowseForFolder(const std::string&, const std::string&) override {
    return "";
  }
};

}  // namespace

bool ParseFormat(const std::string& name, Format& format) {
  if (name == "lines") {
    format = Format::kLines;
    return true;
  }
  if (name == "tsv") {
    format = Format::kTsv;
    return true;
  }
  if (name == "csv") {
    format = Format::kCsv;
    return true;
  }
  if (name == "table") {
    format = Format::kTable;
    return true;
  }
  return false;
}

bool RenderResultsFile(Format format, const std::vector<std::string>& addresses,
                       std::string& bytes, std::string& error) {
  MemoryListView results;
  results.AddColumn("Results");
  const bool check_all = format == Format::kTable;
  for (const std::string& address : addresses) {
    const int row = results.AddRow(address);
    if (check_all) results.SetChecked(row, true);
  }
  FirstErrorSink errors;
  ConsentingDialogs dialogs;
  MemoryFileIo memory(bytes);
  WriterEnv env;
  env.errors = &errors;
  env.dialogs = &dialogs;
  env.caption = "quillharrow-cli";
  env.io = &memory;
  // Below /dev/null nothing can exist, so the writer finds no file to ask
  // about or to follow, and every call it makes goes to `memory`.
  const std::string name = "/dev/null/results";
  if (format == Format::kCsv) {
    SaveListviewAsCommaDelimToFile(results, name, nullptr, env);
  } else {
    SaveListviewProperlySpaced(results, name, nullptr, env);
  }
  if (errors.reports == 0) return true;
  error = errors.first;
  return false;
}

}  // namespace quill::cli
