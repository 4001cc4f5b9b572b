// quillharrow-cli: the batch front end over the same reader and extractor as
// the window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/file_list.h"
#include "cli/options.h"
#include "cli/output.h"
#include "extract/extract_email.h"
#include "office/libreoffice/libreoffice.h"
#include "office/text_source.h"

namespace {

constexpr char kProgram[] = "quillharrow-cli";

void Complain(const std::string& what) {
  std::cerr << kProgram << ": " << what << "\n";
}

// --list: the file list, one path per line, and nothing read.
int PrintFileList(const std::vector<std::string>& files,
                  const std::string& output_path) {
  quill::cli::Output output(output_path);
  std::string error;
  if (!output.Open(error)) {
    Complain(error);
    return 1;
  }
  for (const std::string& path : files) {
    output.Write(path);
    output.Write("\n");
  }
  if (output.Commit(error)) return 0;
  Complain(error);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill;
  // An interrupted run leaves no office behind.
  office::StopOfficesOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = cli::ParseOptions(args, error);
  if (!options) {
    Complain(error);
    std::cerr << "Try '" << kProgram << " --help' for more information.\n";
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

  std::vector<std::string> files;
  if (!cli::BuildFileList(*options, files, error)) {
    Complain(error);
    return 1;
  }
  if (options->list) return PrintFileList(files, options->output_path);

  // The csv and table formats are written whole at the end by the results
  // writers, so the plain output stays on standard output and stays empty.
  const bool to_results_file = options->format != cli::Format::kLines;
  std::vector<std::string> collected;
  cli::Output output(to_results_file ? "" : options->output_path);
  if (!output.Open(error)) {
    Complain(error);
    return 1;
  }
  bool any_failed = false;
  bool first_document = true;
  AddressSet found;
  if (options->source.office == office::OfficeChoice::kLibreOffice &&
      !office::LibreOfficeAvailable()) {
    Complain("--office libreoffice: LibreOffice is not available here");
    return 1;
  }
  std::unique_ptr<office::TextSource> source =
      office::MakeTextSource(options->source);
  for (const std::string& path : files) {
    office::ReadResult read = source->Read(path);
    if (!read) {
      Complain(path + ": " + read.description);
      any_failed = true;
      continue;
    }
    if (options->mode == cli::Mode::kText) {
      if (!first_document) output.Write("\n\f\n");
      output.Write(read.text);
    } else {
      for (const std::string& address :
           ExtractEmailToArray(std::move(read.text), found)) {
        if (to_results_file) {
          collected.push_back(address);
          continue;
        }
        output.Write(address);
        output.Write("\n");
      }
    }
    first_document = false;
  }
  if (!output.Commit(error)) {
    Complain(error);
    return 1;
  }
  if (to_results_file && !cli::WriteResultsFile(options->format, collected,
                                                options->output_path)) {
    return 1;
  }
  return any_failed ? 1 : 0;
}
