// The command line's options, parsed from a table of what each one takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/formats.h"
#include "office/text_source.h"

namespace quill::cli {

enum class Mode { kAddresses, kText };

struct Options {
  Mode mode = Mode::kAddresses;
  Format format = Format::kLines;
  std::string format_name = "lines";
  std::string output_path;  // empty: standard output
  std::vector<std::string> paths;
  // Folders expand to their files with this extension ("*": every file);
  // empty: to every file, as a dropped folder does.
  std::string ext;
  std::string files_from;  // one path per line; "-" for standard input
  bool list = false;       // print the file list instead of reading it
  // Where the text comes from: --office and --office-timeout.
  office::TextSourceOptions source;
  std::string office_name = "auto";
  std::string office_timeout;
  bool help = false;
  bool version = false;
};

// Parses argv[1..]. On a usage error returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    std::string& error);

// The text --help prints.
std::string UsageText();

}  // namespace quill::cli
