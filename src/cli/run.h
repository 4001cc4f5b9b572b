// One command-line run: the documents of the file list read on several
// workers, their results judged and written in file-list order, so that
// the output is exactly a serial run's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "office/text_source.h"

namespace quill::cli {

// Failure lines and the progress line, both on standard error.
class Reporter {
 public:
  // `write` takes bytes for standard error; `progress` may be null.
  Reporter(bool quiet, ProgressLine* progress,
           std::function<void(std::string_view)> write);
  // "quillharrow-cli: PATH: REASON", the path escaped, unless quiet.
  void Failure(const std::string& path, const std::string& reason);
  // "quillharrow-cli: TEXT", even when quiet.
  void Message(const std::string& text);
  void Progress(std::size_t done, const std::string& current);
  // Erases the progress line.
  void Finish();
  bool ShowsProgress() const { return progress_ != nullptr; }
  // Standard output is the same terminal: results are written only with the
  // progress line erased, and at once.
  void SetOutputOnTerminal(bool on_terminal) {
    output_on_terminal_ = on_terminal;
  }
  bool OutputOnTerminal() const {
    return progress_ != nullptr && output_on_terminal_;
  }

 private:
  bool quiet_;
  ProgressLine* progress_;
  bool output_on_terminal_ = false;
  std::function<void(std::string_view)> write_;
};

using SourceFactory = std::function<std::unique_ptr<office::TextSource>()>;

struct RunResult {
  std::size_t documents_read = 0;
  bool any_failed = false;
  // The addresses for a results file (csv, table), which is written whole
  // at the end; empty for the other formats, which stream.
  std::vector<std::string> collected;
};

// Reads `files` with options.jobs workers (each with its own source from
// `make_source`, made when it first reads) and writes addresses, tsv lines
// or texts to `out` as they come, in file-list order.
RunResult RunDocuments(const Options& options,
                       const std::vector<std::string>& files,
                       const SourceFactory& make_source, Output& out,
                       Reporter& reporter);

// The reason of a failed read, without the path some readers end it with.
std::string FailureReason(const std::string& description,
                          const std::string& path);

}  // namespace quill::cli
