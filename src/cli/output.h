// Where the command line's results go: standard output, or a file that is
// replaced only once it has been written whole.
#pragma once

#include <cstdio>
#include <string>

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
  // Flushes and, for a file, moves it into place. False with `error` set
  // when anything written was lost; the old file then stays as it was.
  bool Commit(std::string& error);

 private:
  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace quill::cli
