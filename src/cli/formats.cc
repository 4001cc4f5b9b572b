#include "cli/formats.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "model/list_view.h"
#include "output/save_comma.h"
#include "output/save_list.h"
#include "output/writer_env.h"

namespace quill::cli {
namespace {

// Keeps the first failure's description: a file that cannot be created fails
// once for every line after it, which says nothing new on a terminal.
class FirstErrorSink : public ErrorSink {
 public:
  void ShowErrorReport(const std::string& text) override {
    if (reports++ == 0) first = text.substr(0, text.find("\r\n"));
  }
  int reports = 0;
  std::string first;
};

// Naming the file with -o is the answer to "overwrite it?".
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

bool WriteResultsFile(Format format, const std::vector<std::string>& addresses,
                      const std::string& path) {
  MemoryListView results;
  results.AddColumn("Results");
  const bool check_all = format == Format::kTable;
  for (const std::string& address : addresses) {
    const int row = results.AddRow(address);
    if (check_all) results.SetChecked(row, true);
  }
  FirstErrorSink errors;
  ConsentingDialogs dialogs;
  WriterEnv env;
  env.errors = &errors;
  env.dialogs = &dialogs;
  env.caption = "quillharrow-cli";
  // Standard output may be a file that already holds other output, so the
  // results are written to a file of their own and then copied after it.
  std::string scratch_dir;
  if (path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    scratch_dir = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") +
                  "/quillharrow-cli.XXXXXX";
    if (::mkdtemp(scratch_dir.data()) == nullptr) {
      std::cerr << "quillharrow-cli: " << scratch_dir << ": "
                << std::strerror(errno) << "\n";
      return false;
    }
  }
  const std::string target = path.empty() ? scratch_dir + "/results" : path;
  if (format == Format::kCsv) {
    SaveListviewAsCommaDelimToFile(results, target, nullptr, env);
  } else {
    SaveListviewProperlySpaced(results, target, nullptr, env);
  }
  if (!scratch_dir.empty()) {
    std::ifstream written(target, std::ios::binary);
    std::cout << written.rdbuf();
    std::cout.flush();
    written.close();
    std::filesystem::remove_all(scratch_dir);
    if (!std::cout) {
      std::cerr << "quillharrow-cli: standard output: write error\n";
      return false;
    }
  }
  if (errors.reports == 0) return true;
  std::cerr << "quillharrow-cli: " << (path.empty() ? "standard output" : path)
            << ": " << errors.first;
  if (errors.reports > 1) {
    std::cerr << " (" << errors.reports - 1 << " more failures)";
  }
  std::cerr << "\n";
  return false;
}

}  // namespace quill::cli
