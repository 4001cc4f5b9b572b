// Writes a results list of a million addresses in each output format and
// reports the time and the peak memory of each. Every format runs in a child
// process of its own, so that one format's peak does not hide another's.
//
//   output_bench [rows]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "model/list_view.h"
#include "output/clipboard.h"
#include "output/save_comma.h"
#include "output/save_list.h"
#include "output/writer_env.h"

namespace {

using namespace quill;

// Counts each DoEvents call; the count is printed as yields.
class CountingLoop : public MessageLoop {
 public:
  void DoEvents() override { ++passes; }
  long long passes = 0;
};

// Counts error reports instead of showing them.
class CountingSink : public ErrorSink {
 public:
  void ShowErrorReport(const std::string&) override { ++reports; }
  int reports = 0;
};

// Answers every message box with yes and every prompt or folder browse with an empty string, and
// leaves file dialogs untouched, so the writers run without a user.
class NoDialogs : public Dialogs {
 public:
  Answer MessageBox(const std::string&, Buttons, const std::string&,
                    bool) override {
    return Answer::kYes;
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string&) override {
    return "";
  }
  void ShowOpen(FileDialogState&) override {}
  void ShowSave(FileDialogState&) override {}
  std::string BrowseForFolder(const std::string&, const std::string&) override {
    return "";
  }
};

// Peak resident size of this process so far, which Linux reports in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every third row checked, as a user might pick them.
void FillResults(MemoryListView& list, int rows) {
  list.AddColumn("Results");
  for (int r = 1; r <= rows; ++r) {
    list.AddRow("someone." + std::to_string(r) + "@mail" +
                std::to_string(r % 97) + ".example.com");
    // Row numbers start at 1, so rows 3, 6, 9 and so on are checked.
    if (r % 3 == 0) list.SetChecked(r, true);
  }
}

// The name list matches no branch, so it times nothing and reports only the memory of the filled
// list, a baseline for the other formats. For csv and table the size of the written file is
// reported, and for clipboard the length of its text.
void RunFormat(const char* name, int rows, const std::string& folder) {
  MemoryListView list;
  FillResults(list, rows);
  // Taken before any writing, so the difference from the final peak is what the format added.
  const long list_peak = PeakKiB();
  CountingLoop loop;
  CountingSink errors;
  NoDialogs dialogs;
  WriterEnv env;
  env.errors = &errors;
  env.loop = &loop;
  env.dialogs = &dialogs;
  const std::string path = folder + "/" + name;
  std::size_t bytes = 0;

  const auto start = std::chrono::steady_clock::now();
  const std::string format = name;
  if (format == "csv") {
    SaveListviewAsCommaDelimToFile(list, path, nullptr, env);
    bytes = std::filesystem::file_size(path);
  } else if (format == "table") {
    SaveListviewProperlySpaced(list, path, nullptr, env);
    bytes = std::filesystem::file_size(path);
  } else if (format == "clipboard") {
    bytes = ListviewClipboardText(list, &loop).size();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf(
      "%-10s %9d rows %10zu bytes %8.3f s %8ld KiB peak %8ld KiB list "
      "%10lld yields %d reports\n",
      name, rows, bytes, seconds, PeakKiB(), list_peak, loop.passes,
      errors.reports);
  // Needed because the child leaves through _Exit, which does not flush stdio.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  char folder_template[] = "/tmp/quill-output-bench-XXXXXX";
  const std::string folder = ::mkdtemp(folder_template);
  int status_all = 0;
  for (const char* name : {"list", "csv", "table", "clipboard"}) {
    // Flushed before fork so that output still in the buffer is not copied into the child and
    // printed twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
      RunFormat(name, rows, folder);
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Any child that crashed or exited nonzero makes the whole run return 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) status_all = 1;
  }
  std::filesystem::remove_all(folder);
  return status_all;
}
