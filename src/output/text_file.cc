#include "output/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/cp1252.h"
#include "platform/error.h"

namespace quill {
namespace {

constexpr int kErrDiskFull = 61;
// Lines are gathered and written in blocks of about this size.
constexpr std::size_t kBlockSize = 1 << 16;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for the new text beside the target, hidden and unlikely to clash;
// O_EXCL settles any clash that remains.
std::string TempNameFor(const std::string& target, unsigned attempt) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = FolderOf(target) + "/." + BaseOf(target).substr(0, 200);
  name += '.';
  auto bits = random() ^ attempt;
  for (int k = 0; k < 8; ++k) {
    name += kDigits[bits % 36];
    bits /= 36;
  }
  name += ".tmp";
  return name;
}

}  // namespace

int FileIo::Open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}
ssize_t FileIo::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}
int FileIo::Fsync(int fd) { return ::fsync(fd); }
int FileIo::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileIo::Close(int fd) { return ::close(fd); }
int FileIo::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}
int FileIo::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
ssize_t FileIo::Pread(int fd, void* data, size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}
ssize_t FileIo::Pwrite(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}
int FileIo::Ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileIo::Reserve(int fd, off_t size) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
}

FileIo& SystemFileIo() {
  static FileIo io;
  return io;
}

void RaiseForErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      Raise(kErrPermissionDenied);
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      Raise(kErrPathNotFound);
    case ENOSPC:
    case EDQUOT:
      throw Error(kErrDiskFull, "Disk full");
    default:
      Raise(kErrPathFileAccess);
  }
}

std::unique_ptr<TextStream> FileSystemObject::CreateTextFile(
    const std::string& path) {
  if (path.empty()) Raise(kErrPathNotFound);
  std::string target = path;
  struct stat st {};
  bool existed = false;
  if (::lstat(path.c_str(), &st) == 0) {
    // Replace what a link points to, not the link itself.
    if (S_ISLNK(st.st_mode)) {
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    existed = ::stat(target.c_str(), &st) == 0;
  }
  if (existed && S_ISDIR(st.st_mode)) RaiseForErrno(EISDIR);
  // Written where it stands, with no temp file. A regular file is opened
  // without truncating it and rewritten only at the close; a device or pipe
  // is written as the lines come.
  auto in_place = [&] {
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY;
    const bool regular = S_ISREG(st.st_mode);
    int fd = regular ? io_.Open(target, O_RDWR | kFlags, 0)
                     : io_.Open(target, O_WRONLY | O_TRUNC | kFlags, 0);
    // A file we may write but not read: rewritten without a copy to restore.
    if (fd < 0 && regular && errno == EACCES) {
      fd = io_.Open(target, O_WRONLY | kFlags, 0);
    }
    if (fd < 0) RaiseForErrno(errno);
    return std::unique_ptr<TextStream>(
        new TextStream(io_, fd, "", target, regular));
  };
  // A device or pipe cannot be replaced.
  if (existed && !S_ISREG(st.st_mode)) return in_place();
  if (existed) {
    // A file the user may not write stays refused, even though the folder
    // would let us put a new one in its place. Opening without O_TRUNC
    // leaves it unchanged.
    const int probe = io_.Open(target, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (probe < 0) RaiseForErrno(errno);
    io_.Close(probe);
    // A file with other names keeps them only when written where it is.
    if (st.st_nlink > 1) return in_place();
  }
  for (unsigned attempt = 0;; ++attempt) {
    std::string temp = TempNameFor(target, attempt);
    const int fd =
        io_.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      // A folder we may not add to can still hold a file we may write.
      if (existed && (errno == EACCES || errno == EPERM)) return in_place();
      RaiseForErrno(errno);
    }
    if (existed) io_.Fchmod(fd, st.st_mode & 07777);
    return std::unique_ptr<TextStream>(
        new TextStream(io_, fd, std::move(temp), target, false));
  }
}

TextStream::TextStream(FileIo& io, int fd, std::string temp_path,
                       std::string target, bool rewrite)
    : io_(io),
      fd_(fd),
      temp_path_(std::move(temp_path)),
      target_(std::move(target)),
      rewrite_(rewrite) {
  buffer_.reserve(kBlockSize + 1024);
}

TextStream::~TextStream() {
  if (!closed_) Discard();
}

void TextStream::WriteLine(std::string_view utf8) {
  if (closed_ && failed_errno_ == 0) Raise(kErrObjectNotSet);
  if (failed_errno_ != 0) RaiseForErrno(failed_errno_);
  AppendCp1252(utf8, buffer_);
  buffer_ += "\r\n";
  if (!rewrite_ && buffer_.size() >= kBlockSize) Flush();
}

void TextStream::Close() {
  if (closed_ && failed_errno_ == 0) Raise(kErrObjectNotSet);
  if (failed_errno_ != 0) {
    closed_ = true;
    RaiseForErrno(failed_errno_);
  }
  if (rewrite_) {
    Rewrite();
    return;
  }
  Flush();
  // Without this the rename could reach the disk before the text does, and a
  // crash would leave an empty file where the old one was.
  if (!temp_path_.empty() && io_.Fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (io_.Close(fd) != 0) Fail(errno);
  if (!temp_path_.empty() && io_.Rename(temp_path_, target_) != 0) Fail(errno);
  closed_ = true;
}

void TextStream::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n =
        io_.Write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

// Rewrites the target where it stands. Nothing is truncated until the new
// text is all written, so the old text's blocks stay allocated and writing
// it back needs no room the disk might lack.
void TextStream::Rewrite() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(errno);
  const off_t old_size = st.st_size;
  const off_t new_size = static_cast<off_t>(buffer_.size());
  // The old text, to put back if the new cannot be written whole. A file
  // opened for writing only cannot be read (EBADF); then only the
  // reservation below guards it. Any other read failure ends the save
  // before anything is touched.
  std::string old(static_cast<std::size_t>(old_size), '\0');
  bool have_old = true;
  for (std::size_t done = 0; done < old.size();) {
    const ssize_t n = io_.Pread(fd_, old.data() + done, old.size() - done,
                                static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EBADF) Fail(errno);
    if (n <= 0) {
      have_old = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A full disk is found before anything is touched. File systems that
  // cannot reserve are left to the write-back below.
  if (new_size > old_size && io_.Reserve(fd_, new_size) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
    Fail(errno);
  }
  // Shortened last: until then the old text's blocks are all still held.
  int err = WriteAt(buffer_);
  if (err == 0 && io_.Fsync(fd_) != 0) err = errno;
  if (err == 0 && new_size < old_size && io_.Ftruncate(fd_, new_size) != 0) {
    err = errno;
  }
  if (err != 0) {
    if (have_old) {
      WriteAt(old);
      io_.Ftruncate(fd_, old_size);
      io_.Fsync(fd_);
    }
    Fail(err);
  }
  buffer_.clear();
  const int fd = fd_;
  fd_ = -1;
  if (io_.Close(fd) != 0) Fail(errno);
  closed_ = true;
}

// Writes `bytes` from the start of the file; returns 0 or the errno.
int TextStream::WriteAt(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = io_.Pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void TextStream::Discard() {
  if (fd_ >= 0) io_.Close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) io_.Unlink(temp_path_);
  temp_path_.clear();
  buffer_.clear();
}

void TextStream::Fail(int err) {
  failed_errno_ = err;
  Discard();
  closed_ = true;
  RaiseForErrno(err);
}

}  // namespace quill
