/*
 * Reads the file list on an OrderedPool. `work` turns one path into an Outcome with its worker's
 * own source. `take` receives outcomes in file-list order and does all writing, counting and
 * cross-document deduplication, so `found`, `read_paths`, `done` and `result` are touched only
 * there. Reporter puts failures and messages on standard error, erasing the progress line before
 * each so the two never share a line.
 */
#include "cli/run.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "cli/escape.h"
#include "cli/ordered_pool.h"
#include "extract/extract_email.h"

namespace quill::cli {
namespace {

constexpr char kProgram[] = "quillharrow-cli";

// What a worker hands back for one document.
struct Outcome {
  bool ok = false;
  std::string reason;                  // when not ok
  std::string text;                    // --text
  std::vector<std::string> addresses;  // each once, first spelling kept
};

// The same ASCII-only folding that ExtractEmailToArray applies, so both agree on which spellings
// are one address.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// With jobs 0, hardware_concurrency is used, or 1 when it reports 0. The count is then capped at
// the number of documents, and is at least 1: 8 cores and 3 files give 3 workers, and an empty
// list gives 1.
int JobsFor(const Options& options, std::size_t documents) {
  std::size_t jobs = options.jobs;
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::max<std::size_t>(
      1, std::min(jobs, std::max<std::size_t>(documents, 1))));
}

}  // namespace

Reporter::Reporter(bool quiet, ProgressLine* progress,
                   std::function<void(std::string_view)> write)
    : quiet_(quiet), progress_(progress), write_(std::move(write)) {}

void Reporter::Failure(const std::string& path, const std::string& reason) {
  // Quiet silences failures only; Message still writes.
  if (quiet_) return;
  if (progress_ != nullptr) progress_->Clear();
  write_(std::string(kProgram) + ": " + EscapeName(path) + ": " + reason +
         "\n");
}

void Reporter::Message(const std::string& text) {
  if (progress_ != nullptr) progress_->Clear();
  write_(std::string(kProgram) + ": " + text + "\n");
}

void Reporter::Progress(std::size_t done, const std::string& current) {
  if (progress_ != nullptr) progress_->Update(done, current);
}

void Reporter::Finish() {
  if (progress_ != nullptr) progress_->Clear();
}

std::string FailureReason(const std::string& description,
                          const std::string& path) {
  std::string reason = description;
  const std::string tail = ": " + path;
  // Strips a trailing ": PATH": "Cannot open: /a/b.doc" with path "/a/b.doc" becomes "Cannot
  // open".
  if (reason.size() >= tail.size() &&
      reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0) {
    reason.resize(reason.size() - tail.size());
  }
  // One line, whatever the reader said.
  for (char& c : reason) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (reason.empty()) reason = "The document cannot be read";
  return reason;
}

RunResult RunDocuments(const Options& options,
                       const std::vector<std::string>& files,
                       const SourceFactory& make_source, Output& out,
                       Reporter& reporter) {
  const int jobs = JobsFor(options, files.size());
  const bool text_mode = options.mode == Mode::kText;
  // One slot per worker index, filled on first use, so a worker that never reads makes no source.
  std::vector<std::unique_ptr<office::TextSource>> sources(jobs);

  auto work = [&](std::size_t item, int worker) -> Outcome {
    const std::string& path = files[item];
    try {
      if (!sources[worker]) sources[worker] = make_source();
      office::ReadResult read = sources[worker]->Read(path);
      if (!read) return {false, FailureReason(read.description, path), "", {}};
      if (text_mode) return {true, "", std::move(read.text), {}};
      // Repeats within the document go here; repeats across documents are
      // judged in file-list order when the outcome is taken.
      AddressSet in_document;
      return {true, "", "", ExtractEmailToArray(read.text, in_document)};
    } catch (const std::bad_alloc&) {
      return {false, "Not enough memory to read the document", "", {}};
    } catch (const std::exception& e) {
      return {false, FailureReason(e.what(), path), "", {}};
    }
  };

  RunResult result;
  // Lower-case form -> the spelling first found (kept for --all-sources).
  std::unordered_map<std::string, std::string> found;
  // Documents already read, so that one named twice is no further source.
  std::unordered_set<std::string> read_paths;
  std::size_t done = 0;
  std::string line;

  auto take = [&](std::size_t item, Outcome&& outcome) {
    const std::string& path = files[item];
    // Outcomes arrive in order, so the item after this one is the next awaited.
    done = item + 1;
    // When results go to the same terminal, the progress line is erased first and the output
    // flushed after, so the results show at once above the redrawn line. With nothing to write,
    // the line is left alone.
    const bool share_terminal = reporter.OutputOnTerminal() &&
                                (text_mode || !outcome.addresses.empty());
    if (share_terminal) reporter.Finish();
    if (!outcome.ok) {
      reporter.Failure(path, outcome.reason);
      result.any_failed = true;
    } else if (text_mode) {
      // A form feed goes between texts, with none before the first.
      if (result.documents_read > 0) out.Write("\n\f\n");
      out.Write(outcome.text);
      ++result.documents_read;
    } else {
      ++result.documents_read;
      // insert() makes this true only the first time a path is taken, so a document listed twice
      // adds no source lines.
      const bool further_sources =
          options.all_sources && read_paths.insert(path).second;
      for (std::string& address : outcome.addresses) {
        auto [it, fresh] = found.try_emplace(LowerAscii(address));
        // A repeat across documents: with --all-sources it gives a line pairing the first spelling
        // with this path; otherwise it gives nothing.
        if (!fresh) {
          if (!further_sources) continue;
          line = it->second + '\t' + EscapeName(path) + '\n';
          out.Write(line);
          continue;
        }
        if (options.all_sources) it->second = address;
        switch (options.format) {
          case Format::kLines:
            line = address + '\n';
            out.Write(line);
            break;
          case Format::kTsv:
            line = address + '\t' + EscapeName(path) + '\n';
            out.Write(line);
            break;
          case Format::kCsv:
          case Format::kTable:
            // These formats are written whole at the end, from `collected`.
            result.collected.push_back(std::move(address));
            break;
        }
      }
    }
    if (share_terminal) out.Flush();
    // Names the next document being waited for, or none once all are taken.
    reporter.Progress(done, done < files.size() ? files[done] : "");
  };

  OrderedPool<Outcome>::Idle idle;
  if (reporter.ShowsProgress()) {
    // No idle callback is given without a progress line. With one, the callback redraws at the
    // current count, which Update throttles.
    idle = [&] {
      reporter.Progress(done, done < files.size() ? files[done] : "");
    };
    reporter.Progress(0, files.empty() ? "" : files[0]);
  }
  OrderedPool<Outcome>::Run(files.size(), jobs, 4 * jobs, work, take, idle);
  // Erases the line once the pool is done.
  reporter.Finish();
  return result;
}

}  // namespace quill::cli
