#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quill::cli {

Output::Output(std::string path) : path_(std::move(path)) {}

Output::~Output() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

bool Output::Open(std::string& error) {
  if (path_.empty()) {
    file_ = stdout;
    return true;
  }
  std::string temp = path_ + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  temp_path_ = temp;
  // Keep the permissions of a file being replaced.
  struct stat existing;
  mode_t mode = 0666 & ~[] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  if (::stat(path_.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Output::Write(std::string_view bytes) {
  if (file_ == nullptr || failed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
  }
}

bool Output::Commit(std::string& error) {
  if (file_ == nullptr) return false;
  std::string name = path_.empty() ? "standard output" : path_;
  if (std::fflush(file_) != 0) failed_ = true;
  if (file_ == stdout) {
    if (failed_ || std::ferror(stdout)) {
      error = name + ": write error";
      return false;
    }
    return true;
  }
  if (::fsync(::fileno(file_)) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    error = name + ": " + std::strerror(errno ? errno : EIO);
    return false;
  }
  if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  temp_path_.clear();
  return true;
}

}  // namespace quill::cli
