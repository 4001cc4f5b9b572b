// quillharrow-cli: the batch front end over the same reader and extractor as
// the window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/file_list.h"
#include "cli/options.h"
#include "cli/output.h"
#include "extract/extract_email.h"
#include "office/document_reader.h"

namespace {

constexpr char kProgram[] = "quillharrow-cli";

void Complain(const std::string& what) {
  std::cerr << kProgram << ": " << what << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill;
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
  cli::Output output(options->output_path);
  if (!output.Open(error)) {
    Complain(error);
    return 1;
  }
  if (options->list) {
    for (const std::string& path : files) {
      output.Write(path);
      output.Write("\n");
    }
    if (output.Commit(error)) return 0;
    Complain(error);
    return 1;
  }
  bool any_failed = false;
  bool first_document = true;
  AddressSet found;
  for (const std::string& path : files) {
    office::ReadResult read = office::ReadDocumentText(path);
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
  return any_failed ? 1 : 0;
}
