/*
 * Parses the argument list against one table of option rows, each giving a long name, an optional
 * short name, a value label and a setter into Options. ParseOptions walks the arguments once,
 * keeping plain words as paths and handing each option to Apply, which takes its value from an '='
 * suffix, the rest of a short cluster or the next argument. The format and the job count are
 * stored as text during the walk and checked after it, so their place on the line does not matter.
 * UsageText builds the help from the same table.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace quill::cli {
namespace {

struct OptionSpec {
  const char* short_name;  // may be null
  const char* long_name;
  const char* argument;  // null when the option takes none
  const char* help;
  // Writes the option into Options; an option that takes no value is called with an empty string.
  std::function<void(Options&, const std::string&)> apply;
};

// Built once on first use and kept for the program's life, so the pointers FindOption returns stay
// valid.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {nullptr, "--text", nullptr,
       "write each document's text instead of its addresses",
       [](Options& o, const std::string&) { o.mode = Mode::kText; }},
      {nullptr, "--format", "FORMAT", "lines (default), tsv, csv or table",
       [](Options& o, const std::string& v) { o.format_name = v; }},
      {nullptr, "--all-sources", nullptr,
       "tsv: a line for every further document too",
       [](Options& o, const std::string&) { o.all_sources = true; }},
      {"-o", "--output", "FILE", "write to FILE (- for standard output)",
       [](Options& o, const std::string& v) { o.output_path = v; }},
      {"-j", "--jobs", "N", "read N documents at once (default: cores)",
       [](Options& o, const std::string& v) { o.jobs_text = v; }},
      {nullptr, "--progress", nullptr, "show progress even off a terminal",
       [](Options& o, const std::string&) {
         o.progress = ProgressChoice::kForced;
       }},
      {"-q", "--quiet", nullptr, "show neither progress nor failure lines",
       [](Options& o, const std::string&) { o.quiet = true; }},
      {nullptr, "--ext", "EXT",
       "take only files ending in .EXT from folders (* for all)",
       [](Options& o, const std::string& v) { o.ext = v; }},
      {nullptr, "--files-from", "FILE",
       "also take the paths listed in FILE, one per line (- for stdin)",
       [](Options& o, const std::string& v) { o.files_from = v; }},
      {nullptr, "--list", nullptr,
       "print the file list, one path per line, and read nothing",
       [](Options& o, const std::string&) { o.list = true; }},
      {"-h", "--help", nullptr, "show this help and exit",
       [](Options& o, const std::string&) { o.help = true; }},
      {nullptr, "--version", nullptr, "show the version and exit",
       [](Options& o, const std::string&) { o.version = true; }},
  };
  return table;
}

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : OptionTable()) {
    if (name == spec.long_name ||
        (spec.short_name != nullptr && name == spec.short_name)) {
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

namespace {

// Sets `error` when `spec` needs a value that is missing; otherwise applies
// the option with `value` (or the next argument).
bool Apply(const OptionSpec& spec, const std::string& name,
           std::optional<std::string> value,
           const std::vector<std::string>& args, size_t& i, Options& options,
           std::string& error) {
  // A flag given as --quiet=yes is rejected rather than having its value dropped.
  if (spec.argument == nullptr) {
    if (value) {
      error = "option '" + name + "' takes no value";
      return false;
    }
    spec.apply(options, "");
    return true;
  }
  if (!value) {
    if (i + 1 >= args.size()) {
      error = "option '" + name + "' needs " + spec.argument;
      return false;
    }
    // Advancing i here makes the caller's loop skip the value it used, so "-o -q" takes "-q" as
    // the output file name.
    value = args[++i];
  }
  spec.apply(options, *value);
  return true;
}

bool ParseJobs(const std::string& text, int& jobs) {
  constexpr int kMaxJobs = 1024;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that is not a digit, so "4x" leaves ptr short of end
  // and fails; "0", "-1" and "2000" fail the range check, and overflow sets ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, jobs);
  return ec == std::errc() && ptr == end && jobs >= 1 && jobs <= kMaxJobs;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  Options options;
  // Set by "--"; every argument after it is a path, even one that starts with a dash.
  bool only_paths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are kept as paths, not read as options.
    if (only_paths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_paths = true;
      continue;
    }
    if (arg.rfind("--", 0) == 0) {
      std::string name = arg;
      std::optional<std::string> inline_value;
      // Example: "--format=tsv" splits into the name "--format" and the value "tsv"; "--format="
      // gives an empty value, which the format check after the walk rejects.
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
      }
      const OptionSpec* spec = FindOption(name);
      if (spec == nullptr) {
        error = "unknown option '" + arg + "'";
        return std::nullopt;
      }
      if (!Apply(*spec, name, inline_value, args, i, options, error)) {
        return std::nullopt;
      }
      continue;
    }
    // Short options as getopt takes them: "-qj2", "-oFILE", "-o FILE".
    for (size_t k = 1; k < arg.size(); ++k) {
      // Each character after the dash is looked up as its own option, so one unknown letter
      // anywhere in the cluster fails the whole parse.
      const std::string name = std::string("-") + arg[k];
      const OptionSpec* spec = FindOption(name);
      if (spec == nullptr || spec->short_name == nullptr) {
        error = "unknown option '" + name + "'";
        return std::nullopt;
      }
      std::optional<std::string> attached;
      // Only an option that takes a value takes the rest of the cluster, so "-j2q" sets the jobs
      // text to "2q", which the --jobs check then rejects.
      if (spec->argument != nullptr && k + 1 < arg.size()) {
        attached = arg.substr(k + 1);
      }
      if (!Apply(*spec, name, attached, args, i, options, error)) {
        return std::nullopt;
      }
      if (spec->argument != nullptr) break;
    }
  }
  // These checks run after the walk, so when --format or --jobs is given twice, the last one given
  // is the one checked.
  if (!ParseFormat(options.format_name, options.format)) {
    error = "unknown format '" + options.format_name + "'";
    return std::nullopt;
  }
  if (options.format != Format::kLines && options.mode == Mode::kText) {
    error = "--format applies to addresses, not to --text";
    return std::nullopt;
  }
  if (options.all_sources && options.format != Format::kTsv) {
    error = "--all-sources needs --format tsv";
    return std::nullopt;
  }
  if (!options.jobs_text.empty() &&
      !ParseJobs(options.jobs_text, options.jobs)) {
    error =
        "--jobs needs a number from 1 to 1024, not '" + options.jobs_text + "'";
    return std::nullopt;
  }
  // --quiet overrides --progress, whatever order the two were given in.
  if (options.quiet) options.progress = ProgressChoice::kOff;
  // "-o -" means standard output, the same as giving no -o at all.
  if (options.output_path == "-") options.output_path.clear();
  if (options.paths.empty() && options.files_from.empty() && !options.help &&
      !options.version) {
    error = "no documents named";
    return std::nullopt;
  }
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: quillharrow-cli [options] PATH...\n"
      "Reads the documents named, in order, and prints each e-mail address\n"
      "new to the run, one per line. A folder stands for every file of its\n"
      "tree, or with --ext for those with that extension.\n\nOptions:\n";
  for (const OptionSpec& spec : OptionTable()) {
    // Long-only options get four spaces where "-x, " would stand, so that all long names line up.
    std::string names =
        spec.short_name != nullptr
            ? std::string(spec.short_name) + ", " + spec.long_name
            : std::string("    ") + spec.long_name;
    if (spec.argument != nullptr) names += std::string(" ") + spec.argument;
    // Pads the names to 24 characters, or to their length plus two when longer; example "-o,
    // --output FILE" is 17 long and becomes 24.
    names.resize(std::max<size_t>(names.size() + 2, 24), ' ');
    text += "  " + names + spec.help + "\n";
  }
  text +=
      "\nExit status: 0 when every document was read, 1 when any document or\n"
      "folder failed or the output could not be written, 2 for a usage error\n"
      "or a --files-from list that cannot be read.\n";
  return text;
}

}  // namespace quill::cli
