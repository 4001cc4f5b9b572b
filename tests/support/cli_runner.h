// Runs the real command-line binary and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quill::testing {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string ShellQuote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs QUILL_CLI with `args` in `cwd` (or here), feeding it `input`; its
// standard streams pass through files in `scratch_dir`.
inline CliRun RunCli(const std::vector<std::string>& args,
                     const std::string& scratch_dir,
                     const std::string& cwd = "",
                     const std::string& input = "") {
  const std::string in = scratch_dir + "/.stdin";
  const std::string out = scratch_dir + "/.stdout";
  const std::string err = scratch_dir + "/.stderr";
  std::ofstream(in, std::ios::binary) << input;
  std::string command;
  if (!cwd.empty()) command = "cd " + ShellQuote(cwd) + " && ";
  command += QUILL_CLI;
  for (const auto& a : args) command.append(" ").append(ShellQuote(a));
  command.append(" <").append(ShellQuote(in));
  command.append(" >").append(ShellQuote(out));
  command.append(" 2>").append(ShellQuote(err));
  int raw = std::system(command.c_str());
  return {WEXITSTATUS(raw), Slurp(out), Slurp(err)};
}

}  // namespace quill::testing
