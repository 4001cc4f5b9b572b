// The command line's options, parsed from a table of what each one takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/formats.h"
#include "office/text_source.h"

namespace quill::cli {

enum class Mode { kAddresses, kText };

// Whether the progress line is drawn: on a terminal only, always, never.
enum class ProgressChoice { kAuto, kForced, kOff };

struct Options {
  Mode mode = Mode::kAddresses;
  Format format = Format::kLines;
  std::string format_name = "lines";
  std::string output_path;  // empty or "-": standard output
  std::vector<std::string> paths;
  // Folders expand to their files with this extension ("*": every file);
  // empty: to every file, as a dropped folder does.
  std::string ext;
  std::string files_from;  // one path per line; "-" for standard input
  bool list = false;       // print the file list instead of reading it
  // Where the text comes from; each worker makes a source of its own.
  office::TextSourceOptions source;
  bool help = false;
  bool version = false;
  int jobs = 0;           // documents read at once; 0: one per core
  std::string jobs_text;  // --jobs as given, checked once all are parsed
  ProgressChoice progress = ProgressChoice::kAuto;
  bool quiet = false;        // no progress and no failure lines
  bool all_sources = false;  // tsv: a line for every further document too
};

// Parses argv[1..]. On a usage error returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    std::string& error);

// The text --help prints.
std::string UsageText();

}  // namespace quill::cli
