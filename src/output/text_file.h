// The file side of the file-system object: create a text file, write lines,
// close it. Lines are written as Windows-1252 with CR LF.
//
// A save never harms the file it replaces: the text goes to a fresh file
// beside the target, which is renamed over the target only once it has been
// written whole. A failed or abandoned save leaves the old file as it was.
// Where the file must be rewritten where it stands (it has other names, or
// its folder cannot take a new file), the whole text is gathered first, the
// room for it is reserved, and the old text is written back if anything
// fails on the way.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace quill {

// The system calls the writer makes, so that tests can put a failing device
// under it. Each returns what the POSIX call returns and sets errno.
class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fsync(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
  virtual ssize_t Pread(int fd, void* data, size_t size, off_t offset);
  virtual ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset);
  virtual int Ftruncate(int fd, off_t size);
  // Makes sure the disk holds `size` bytes for the file without changing its
  // length (fallocate with FALLOC_FL_KEEP_SIZE).
  virtual int Reserve(int fd, off_t size);
};

// The real system calls.
FileIo& SystemFileIo();

// An open output file. WriteLine and Close throw Error on failure; after a
// failed write every later WriteLine and the Close fail too, and the target
// stays as it was.
class TextStream {
 public:
  ~TextStream();
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // Writes `utf8` converted to Windows-1252, then CR LF.
  void WriteLine(std::string_view utf8);
  // Puts the file in place of the target.
  void Close();

 private:
  friend class FileSystemObject;
  TextStream(FileIo& io, int fd, std::string temp_path, std::string target,
             bool rewrite);
  void Flush();
  void Rewrite();
  int WriteAt(const std::string& bytes);
  void Discard();
  [[noreturn]] void Fail(int err);

  FileIo& io_;
  int fd_;
  std::string temp_path_;
  std::string target_;
  std::string buffer_;
  int failed_errno_ = 0;
  bool closed_ = false;
  // A regular file rewritten where it stands: buffer_ holds the whole text
  // until Close.
  bool rewrite_ = false;
};

class FileSystemObject {
 public:
  explicit FileSystemObject(FileIo& io = SystemFileIo()) : io_(io) {}

  // Creates `path` anew, with overwrite: an existing file is replaced when
  // the stream is closed. Throws Error when the file cannot be created: a bad
  // path (76), no permission or a read-only file (70), anything else (75).
  std::unique_ptr<TextStream> CreateTextFile(const std::string& path);

 private:
  FileIo& io_;
};

// The error that a failed system call with `err` gives.
[[noreturn]] void RaiseForErrno(int err);

}  // namespace quill
