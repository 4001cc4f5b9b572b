#include "cli/options.h"

#include <cstdlib>
#include <functional>

namespace quill::cli {
namespace {

struct OptionSpec {
  const char* short_name;  // may be null
  const char* long_name;
  const char* argument;  // null when the option takes none
  const char* help;
  std::function<void(Options&, const std::string&)> apply;
};

const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {nullptr, "--text", nullptr,
       "write each document's text instead of its addresses",
       [](Options& o, const std::string&) { o.mode = Mode::kText; }},
      {nullptr, "--format", "FORMAT",
       "lines (default), csv (comma delimited) or table (spaced text)",
       [](Options& o, const std::string& v) { o.format_name = v; }},
      {"-o", "--output", "FILE", "write to FILE instead of standard output",
       [](Options& o, const std::string& v) { o.output_path = v; }},
      {nullptr, "--ext", "EXT",
       "take only files ending in .EXT from folders (* for all)",
       [](Options& o, const std::string& v) { o.ext = v; }},
      {nullptr, "--files-from", "FILE",
       "also take the paths listed in FILE, one per line (- for stdin)",
       [](Options& o, const std::string& v) { o.files_from = v; }},
      {nullptr, "--office", "NAME",
       "auto (default: LibreOffice for what the built-in reader cannot "
       "read), builtin or libreoffice",
       [](Options& o, const std::string& v) { o.office_name = v; }},
      {nullptr, "--office-timeout", "SECONDS",
       "give up on a document LibreOffice has not read in SECONDS (60)",
       [](Options& o, const std::string& v) { o.office_timeout = v; }},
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

std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  Options options;
  bool only_paths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_paths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_paths = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inline_value;
    if (size_t eq = arg.find('=');
        arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    std::string value;
    if (spec->argument != nullptr) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option '" + name + "' needs " + spec->argument;
        return std::nullopt;
      }
    } else if (inline_value) {
      error = "option '" + name + "' takes no value";
      return std::nullopt;
    }
    spec->apply(options, value);
  }
  if (!ParseFormat(options.format_name, options.format)) {
    error = "unknown format '" + options.format_name + "'";
    return std::nullopt;
  }
  if (!office::ParseOfficeChoice(options.office_name, options.source.office)) {
    error = "unknown office '" + options.office_name +
            "' (auto, builtin or libreoffice)";
    return std::nullopt;
  }
  if (!options.office_timeout.empty()) {
    char* end = nullptr;
    const double seconds = std::strtod(options.office_timeout.c_str(), &end);
    if (end == options.office_timeout.c_str() || *end != '\0' ||
        !(seconds > 0 && seconds <= 86400)) {
      error = "--office-timeout wants a number of seconds from 0 to 86400";
      return std::nullopt;
    }
    options.source.office_timeout_seconds = seconds;
  }
  if (options.format != Format::kLines && options.mode == Mode::kText) {
    error = "--format applies to addresses, not to --text";
    return std::nullopt;
  }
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
    std::string names =
        spec.short_name != nullptr
            ? std::string(spec.short_name) + ", " + spec.long_name
            : std::string("    ") + spec.long_name;
    if (spec.argument != nullptr) names += std::string(" ") + spec.argument;
    names.resize(std::max<size_t>(names.size() + 2, 24), ' ');
    text += "  " + names + spec.help + "\n";
  }
  text +=
      "\nExit status: 0 when every document was read, 1 when any failed,\n"
      "2 for a usage error.\n";
  return text;
}

}  // namespace quill::cli
