#include "cli/file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/escape.h"
#include "input/add_folder.h"
#include "platform/host.h"

namespace quill::cli {
namespace {

// Reports go to standard error, one line break per line of the report.
class StderrErrorSink : public ErrorSink {
 public:
  explicit StderrErrorSink(bool quiet) : quiet_(quiet) {}
  void ShowErrorReport(const std::string& text) override {
    if (quiet_) return;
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

 private:
  bool quiet_;
};

// The lines of `source` ("-": standard input), CR LF taken as LF and empty
// lines skipped. Reads with plain system calls so that every failure keeps
// its reason.
bool ReadLines(const std::string& source, std::vector<std::string>& lines,
               std::string& error) {
  const std::string name =
      source == "-" ? "standard input" : EscapeName(source);
  auto fail = [&](const std::string& why) {
    error = "--files-from " + name + ": " + why;
    return false;
  };
  int fd = STDIN_FILENO;
  if (source != "-") {
    fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    return fail(std::strerror(EISDIR));
  }
  std::string line;
  std::size_t number = 1;
  auto end_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
    ++number;
  };
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        end_line();
        continue;
      }
      // Neither can be in a path: the list is not one of paths.
      if (c == '\0') {
        return fail("line " + std::to_string(number) + " holds a NUL byte");
      }
      if (line.size() >= kMaxListLine) {
        return fail("line " + std::to_string(number) + " is longer than " +
                    std::to_string(kMaxListLine) + " bytes");
      }
      line += c;
    }
  }
  end_line();
  return true;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// Empty when the folder can be listed; otherwise why not.
std::string FolderProblem(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::strerror(errno);
  ::closedir(dir);
  return "";
}

}  // namespace

bool BuildFileList(const Options& options, std::vector<std::string>& files,
                   std::string& error, const FolderFailure& folder_failed) {
  std::vector<std::string> listed = options.paths;
  if (!options.files_from.empty() &&
      !ReadLines(options.files_from, listed, error)) {
    return false;
  }
  // The folder scan leaves out folders it may not read without a word, as
  // the window's buttons do; one named here is a failure like a missing
  // file.
  std::vector<std::string> named;
  for (const std::string& path : listed) {
    std::string absolute = Absolute(path);
    if (IsDroppedFolder(absolute)) {
      if (std::string why = FolderProblem(absolute); !why.empty()) {
        folder_failed(absolute, "The folder cannot be read (" + why + ")");
        continue;
      }
    }
    named.push_back(std::move(absolute));
  }

  StderrErrorSink sink(options.quiet);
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
