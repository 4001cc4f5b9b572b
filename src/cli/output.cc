#include "cli/output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/escape.h"

namespace quill::cli {
namespace {

mode_t CurrentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// The descriptor that a name for one of the process's own open files stands
// for (/dev/stdout, /dev/fd/3, /proc/self/fd/1), or -1. Such a name means
// "write where this descriptor goes", appending included; resolving it to a
// file and replacing that would lose what the file held.
int OwnDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    const std::string number = path.substr(prefix.size());
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    return std::stoi(number);
  }
  return -1;
}

}  // namespace

Output::Output(std::string path) : path_(std::move(path)) {}

Output::~Output() { Abandon(); }

bool Output::Open(std::string& error) {
  if (path_.empty()) {
    file_ = stdout;
    return true;
  }
  auto fail = [&](int err) {
    error = EscapeName(path_) + ": " + std::strerror(err);
    return false;
  };
  if (const int own = OwnDescriptor(path_); own >= 0) {
    const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return fail(errno);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      const int err = errno;
      ::close(fd);
      return fail(err);
    }
    return true;
  }
  target_ = path_;
  struct stat existing;
  bool exists = ::lstat(path_.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode)) {
    // Through a link to the file it leads to; a link that leads nowhere is
    // replaced itself.
    char resolved[PATH_MAX];
    if (::realpath(path_.c_str(), resolved) != nullptr) target_ = resolved;
    exists = ::stat(target_.c_str(), &existing) == 0;
  }
  if (exists && S_ISDIR(existing.st_mode)) return fail(EISDIR);
  int fd = -1;
  if (exists && !S_ISREG(existing.st_mode)) {
    // A pipe or a device cannot be replaced; it takes the output as it comes.
    fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
  } else {
    if (exists && ::access(target_.c_str(), W_OK) != 0) return fail(errno);
    std::string temp = target_ + ".XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    temp_path_ = temp;
    ::fchmod(fd, exists ? existing.st_mode & 07777 : 0666 & ~CurrentUmask());
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    Abandon();
    return fail(err);
  }
  return true;
}

void Output::Write(std::string_view bytes) {
  if (file_ == nullptr || errno_ != 0 || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    errno_ = errno ? errno : EIO;
  }
}

void Output::Flush() {
  if (file_ != nullptr && errno_ == 0 && std::fflush(file_) != 0) {
    errno_ = errno ? errno : EIO;
  }
}

bool Output::Commit(std::string& error) {
  if (file_ == nullptr) return false;
  const std::string name =
      path_.empty() ? "standard output" : EscapeName(path_);
  if (std::fflush(file_) != 0 && errno_ == 0) errno_ = errno ? errno : EIO;
  if (file_ == stdout) {
    file_ = nullptr;
    if (errno_ != 0 || std::ferror(stdout)) {
      error = name + ": write error";
      return false;
    }
    return true;
  }
  if (!temp_path_.empty() && ::fsync(::fileno(file_)) != 0 && errno_ == 0) {
    errno_ = errno;
  }
  if (std::fclose(file_) != 0 && errno_ == 0) errno_ = errno ? errno : EIO;
  file_ = nullptr;
  if (errno_ == 0 && !temp_path_.empty() &&
      ::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    errno_ = errno;
  }
  if (errno_ != 0) {
    error = name + ": " + std::strerror(errno_);
    Abandon();
    return false;
  }
  temp_path_.clear();
  return true;
}

void Output::Abandon() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  file_ = nullptr;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace quill::cli
