#include "cli/file_list.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "input/add_folder.h"
#include "platform/host.h"

namespace quill::cli {
namespace {

// Reports go to standard error, one line break per line of the report.
class StderrErrorSink : public ErrorSink {
 public:
  void ShowErrorReport(const std::string& text) override {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        lines += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        continue;
      }
      lines += text[i];
    }
    std::cerr << "quillharrow-cli: " << lines << "\n";
  }
};

bool ReadLines(const std::string& source, std::vector<std::string>& lines,
               std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (source != "-") {
    file.open(source, std::ios::binary);
    if (!file) {
      error = source + ": cannot be read";
      return false;
    }
    in = &file;
  }
  for (std::string line; std::getline(*in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  if (in->bad()) {
    error = (source == "-" ? "standard input" : source) + ": read failed";
    return false;
  }
  return true;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

}  // namespace

bool BuildFileList(const Options& options, std::vector<std::string>& files,
                   std::string& error) {
  std::vector<std::string> named = options.paths;
  if (!options.files_from.empty() &&
      !ReadLines(options.files_from, named, error)) {
    return false;
  }
  for (std::string& path : named) path = Absolute(path);

  StderrErrorSink sink;
  Host host;
  host.errors = &sink;
  if (options.ext.empty()) {
    files = ExpandDroppedPaths(named, host);
    return true;
  }
  for (const std::string& path : named) {
    if (!IsDroppedFolder(path)) {
      files.push_back(path);
      continue;
    }
    for (std::string& file : ExpandFolderByExtension(path, options.ext, host)) {
      files.push_back(std::move(file));
    }
  }
  return true;
}

}  // namespace quill::cli
