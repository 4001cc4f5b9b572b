// Where the command line's results go: standard output, or the path -o
// names. A regular file (or the file a link leads to) is replaced only once
// it has been written whole, keeping its permissions; anything else that is
// not a folder (a pipe, a device) is written where it stands.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quill::cli {

class Output {
 public:
  // An empty path means standard output.
  explicit Output(std::string path);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // False, with `error` set, when the destination cannot be opened.
  bool Open(std::string& error);
  void Write(std::string_view bytes);
  // Hands what was written so far to the system.
  void Flush();
  // Flushes and, for a file being replaced, moves it into place. False with
  // `error` set when anything written was lost; the old file then stays as
  // it was.
  bool Commit(std::string& error);
  // Gives up: a file being replaced stays as it was.
  void Abandon();

 private:
  std::string path_;
  std::string target_;     // path_, or where the link path_ leads
  std::string temp_path_;  // the new file beside target_, until renamed
  std::FILE* file_ = nullptr;
  int errno_ = 0;  // the first failure's
};

}  // namespace quill::cli
