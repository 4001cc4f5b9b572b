// The folder side of the file-system object: folders, their attribute bits
// and their subfolders, over POSIX calls. Everything the folder scan asks of
// the disk goes through FileSystem, so tests can make a folder fail the way
// a real disk does (gone, or not permitted) even when they run as root.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// Attribute bits, as the folder scan tests them.
inline constexpr int kAttrReadOnly = 1;
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrSystem = 4;
inline constexpr int kAttrDirectory = 16;
inline constexpr int kAttrArchive = 32;
inline constexpr int kAttrReparsePoint = 1024;

struct Folder {
  int Attributes = 0;
  bool IsRootFolder = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Throws Error(kErrPathNotFound) when the folder is gone or is not a
  // folder, Error(kErrPermissionDenied) when it may not be read.
  virtual Folder GetFolder(const std::string& path) = 0;

  // Hands the names of the folder's immediate subfolders (symbolic links to
  // folders included, "." and ".." never) to `each`, sorted as the desktop
  // lists them. Fails like GetFolder, possibly after some names.
  virtual void SubFolders(
      const std::string& path,
      const std::function<void(const std::string&)>& each) = 0;

  // The attribute bits of a file or folder: directory 16 (following a link),
  // hidden 2 for a dot-name, read-only 1 when the owner may not write,
  // archive 32 for a regular file, reparse point 1024 for a symbolic link.
  // Fails like GetFolder.
  virtual int GetAttributes(const std::string& path) = 0;

  // The names of the entries of `folder` that are not folders, sorted as
  // the desktop lists them. A folder that cannot be listed gives none.
  virtual std::vector<std::string> ListFileNames(const std::string& folder) = 0;

  // True when `path` opens as an existing regular file. Never fails.
  virtual bool OpensAsFile(const std::string& path) = 0;

  // Whether a file's attributes are exactly hidden + archive, the files the
  // folder scan leaves out. Fails like GetAttributes.
  virtual bool IsPlainHiddenFile(const std::string& path) {
    return GetAttributes(path) == kAttrHidden + kAttrArchive;
  }

  // A scan in progress may answer from what it has already read: a folder
  // listed once is not read again, and a path's attributes are read once.
  // Calls nest; what was remembered goes when the outermost scan ends.
  virtual void BeginScan() {}
  virtual void EndScan() {}
};

// The real disk. During a scan every folder is read once, its entries'
// types taken from the listing itself, and each path's status read once:
// a tree costs one listing per folder and one status per folder, and a plain
// file needs none.
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();
  ~PosixFileSystem() override;
  Folder GetFolder(const std::string& path) override;
  void SubFolders(const std::string& path,
                  const std::function<void(const std::string&)>& each) override;
  int GetAttributes(const std::string& path) override;
  std::vector<std::string> ListFileNames(const std::string& folder) override;
  bool OpensAsFile(const std::string& path) override;
  bool IsPlainHiddenFile(const std::string& path) override;
  void BeginScan() override;
  void EndScan() override;

 private:
  struct Memo;
  std::unique_ptr<Memo> memo_;
  int scan_depth_ = 0;
};

// Holds a scan open on the current file system for its own lifetime.
class ScanScope {
 public:
  ScanScope();
  ~ScanScope();
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;

 private:
  FileSystem& fs_;
};

// The file system the folder scan uses: the real disk unless a test has put
// another in place.
FileSystem& CurrentFileSystem();

// Puts `replacement` in place for its own lifetime.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// Orders names as NTFS lists them: letter case ignored, then byte order so
// that the order is total.
// True when the path names an existing file or folder. Never fails.
bool PathExists(const std::string& path);

bool DesktopNameLess(const std::string& a, const std::string& b);

// Throws the Error that an errno value stands for: EACCES/EPERM give
// "Permission denied" (70), ENOENT/ENOTDIR "Path not found" (76), anything
// else "Path/File access error" (75) with the system's wording.
[[noreturn]] void RaiseErrno(int error_number);

}  // namespace quill
