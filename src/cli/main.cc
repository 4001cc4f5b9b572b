// quillharrow-cli: the batch front end over the same reader and extractor as
// the window.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/escape.h"
#include "cli/file_list.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/run.h"
#include "office/text_source.h"

namespace {

constexpr char kProgram[] = "quillharrow-cli";

// Writes and flushes at once, so report lines and progress lines reach standard error as they are
// made, not when a buffer fills.
void WriteStderr(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// --list: the file list, one path per line, and nothing read.
bool PrintFileList(const std::vector<std::string>& files,
                   quill::cli::Output& output, quill::cli::Reporter& reporter) {
  for (const std::string& path : files) {
    output.Write(quill::cli::EscapeName(path));
    output.Write("\n");
  }
  std::string error;
  if (output.Commit(error)) return true;
  reporter.Message(error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = cli::ParseOptions(args, error);
  if (!options) {
    std::cerr << kProgram << ": " << error << "\n"
              << "Try '" << kProgram << " --help' for more information.\n";
    // Status 2 is the usage error in the help text's list of exit statuses.
    return 2;
  }
  if (options->help) {
    std::cout << cli::UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << kProgram << " " << QUILL_VERSION << "\n";
    return 0;
  }

  std::optional<cli::ProgressLine> progress;
  const bool show_progress =
      options->progress == cli::ProgressChoice::kForced ||
      (options->progress == cli::ProgressChoice::kAuto &&
       ::isatty(STDERR_FILENO));
  // Serves the messages that come before the run, with no progress line attached.
  cli::Reporter reporter(options->quiet, nullptr, WriteStderr);

  bool any_failed = false;
  std::vector<std::string> files;
  // An unreadable named folder is reported and marks the run failed, but the rest of the list
  // still runs; only an unreadable --files-from list ends the program with 2.
  if (!cli::BuildFileList(
          *options, files, error,
          [&](const std::string& path, const std::string& reason) {
            reporter.Failure(path, reason);
            any_failed = true;
          })) {
    reporter.Message(error);
    return 2;
  }

  cli::Output output(options->output_path);
  if (!output.Open(error)) {
    reporter.Message(error);
    return 1;
  }
  if (options->list) {
    // Even when the listing was written, a named folder that failed makes the status 1.
    return PrintFileList(files, output, reporter) && !any_failed ? 0 : 1;
  }

  if (show_progress) {
    progress.emplace(WriteStderr, cli::SteadyClock(), files.size(),
                     cli::TerminalWidth(STDERR_FILENO));
  }
  // A second reporter for the run itself, tied to the progress line when one is drawn.
  cli::Reporter run_reporter(options->quiet, progress ? &*progress : nullptr,
                             WriteStderr);
  // Results count as going to a terminal only when no -o was given and standard output is a
  // terminal.
  run_reporter.SetOutputOnTerminal(options->output_path.empty() &&
                                   ::isatty(STDOUT_FILENO));
  // Each call makes a fresh source from the same options, so no two workers share one.
  const cli::SourceFactory make_source = [&] {
    return office::MakeTextSource(options->source);
  };
  cli::RunResult run =
      cli::RunDocuments(*options, files, make_source, output, run_reporter);
  any_failed = any_failed || run.any_failed;

  // A run that read nothing leaves the file it would have replaced alone:
  // an empty result there would be data lost, not a result.
  if (run.documents_read == 0 && !options->output_path.empty()) {
    output.Abandon();
    if (!options->quiet) {
      reporter.Message(cli::EscapeName(options->output_path) +
                       ": left as it was, since no document was read");
    }
    return any_failed ? 1 : 0;
  }
  if (options->format == cli::Format::kCsv ||
      options->format == cli::Format::kTable) {
    std::string bytes;
    // csv and table are built from the collected addresses after the run and written to the output
    // in one piece.
    if (!cli::RenderResultsFile(options->format, run.collected, bytes, error)) {
      // Abandon removes the temporary file, so a failed render leaves an existing output file
      // untouched.
      output.Abandon();
      reporter.Message(error);
      return 1;
    }
    output.Write(bytes);
  }
  if (!output.Commit(error)) {
    reporter.Message(error);
    return 1;
  }
  // Status 1 when any document or named folder failed, even though the output was written.
  return any_failed ? 1 : 0;
}
