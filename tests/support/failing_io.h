// A file device that fails on demand, for the writers' error paths: a disk
// that fills after so many bytes, and calls that fail with a chosen errno.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "output/text_file.h"

namespace quill::testing {

class FailingFileIo : public FileIo {
 public:
  // Writes succeed until `bytes_left` is used up; the write that crosses it
  // stores what fits and the next one fails with ENOSPC.
  long long bytes_left = -1;  // -1: no limit
  int fsync_errno = 0;
  int rename_errno = 0;
  int open_errno = 0;
  int create_errno = 0;  // only opens that would make a new file

  int opens = 0, unlinks = 0;

  int Open(const std::string& path, int flags, mode_t mode) override {
    ++opens;
    if (open_errno != 0) return Fail(open_errno);
    if (create_errno != 0 && (flags & O_CREAT) != 0) return Fail(create_errno);
    return FileIo::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (bytes_left < 0) return FileIo::Write(fd, data, size);
    if (bytes_left == 0) return Fail(ENOSPC);
    const size_t n = size < static_cast<size_t>(bytes_left)
                         ? size
                         : static_cast<size_t>(bytes_left);
    const ssize_t written = FileIo::Write(fd, data, n);
    if (written > 0) bytes_left -= written;
    return written;
  }
  int Fsync(int fd) override {
    if (fsync_errno != 0) return Fail(fsync_errno);
    return FileIo::Fsync(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (rename_errno != 0) return Fail(rename_errno);
    return FileIo::Rename(from, to);
  }
  int Unlink(const std::string& path) override {
    ++unlinks;
    return FileIo::Unlink(path);
  }

 private:
  static int Fail(int err) {
    errno = err;
    return -1;
  }
};

}  // namespace quill::testing
