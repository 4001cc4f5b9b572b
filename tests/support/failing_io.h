// A file device that fails on demand, for the writers' error paths: a disk
// that fills after so many bytes, and calls that fail with a chosen errno.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

#include "output/text_file.h"

namespace quill::testing {

class FailingFileIo : public FileIo {
 public:
  // The disk's free room. Only bytes that make a file longer than it is (or
  // than its reservation) use it up, as on a real disk; the write that
  // crosses it stores what fits and the next one fails with ENOSPC.
  long long bytes_left = -1;  // -1: no limit
  int fsync_errno = 0;
  int rename_errno = 0;
  int open_errno = 0;
  int create_errno = 0;   // only opens that would make a new file
  int reserve_errno = 0;  // e.g. EOPNOTSUPP: a file system that cannot

  int opens = 0, unlinks = 0;

  int Open(const std::string& path, int flags, mode_t mode) override {
    ++opens;
    if (open_errno != 0) return Fail(open_errno);
    if (create_errno != 0 && (flags & O_CREAT) != 0) return Fail(create_errno);
    return FileIo::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return Store(fd, at, size,
                 [&](size_t n) { return FileIo::Write(fd, data, n); });
  }
  ssize_t Pwrite(int fd, const void* data, size_t size, off_t at) override {
    return Store(fd, at, size,
                 [&](size_t n) { return FileIo::Pwrite(fd, data, n, at); });
  }
  int Reserve(int fd, off_t size) override {
    if (reserve_errno != 0) return Fail(reserve_errno);
    const long long growth = size - Length(fd);
    if (growth > 0 && bytes_left >= 0) {
      if (growth > bytes_left) return Fail(ENOSPC);
      bytes_left -= growth;
    }
    reserved_[fd] = std::max<off_t>(reserved_[fd], size);
    return 0;
  }
  int Fsync(int fd) override {
    if (fsync_errno != 0) return Fail(fsync_errno);
    return FileIo::Fsync(fd);
  }
  int Close(int fd) override {
    reserved_.erase(fd);
    return FileIo::Close(fd);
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
  // What the disk holds for the file: its length or its reservation.
  off_t Length(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    auto it = reserved_.find(fd);
    return std::max<off_t>(st.st_size, it == reserved_.end() ? 0 : it->second);
  }
  // Writes what of `size` bytes at `at` fits and counts the growth.
  template <typename WriteFn>
  ssize_t Store(int fd, off_t at, size_t size, WriteFn write) {
    if (bytes_left < 0) return write(size);
    const long long length = Length(fd);
    const long long end = at + static_cast<long long>(size);
    size_t n = size;
    if (end - length > bytes_left) {
      n = static_cast<size_t>(std::max<long long>(0, length + bytes_left - at));
    }
    if (n == 0 && size > 0) return Fail(ENOSPC);
    const ssize_t written = write(n);
    if (written > 0) {
      bytes_left -= std::max<long long>(0, at + written - length);
    }
    return written;
  }

  std::map<int, off_t> reserved_;
};

}  // namespace quill::testing
