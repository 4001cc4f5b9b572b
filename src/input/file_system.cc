#include "input/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/error.h"

namespace quill {
namespace {

FileSystem* current = nullptr;

char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// lstat would read a link itself only without the trailing separators that
// folder-list entries carry.
std::string WithoutTrailingSeparators(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path.empty() ? path : "/";
  return path.substr(0, end + 1);
}

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Entry {
  std::string name;
  unsigned char type;
};

// Reads every entry before handing any out: the listing is sorted, and a
// folder that vanishes afterwards must not leave the walk half-read.
std::vector<Entry> ReadEntries(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) RaiseErrno(errno);
  std::vector<Entry> entries;
  for (;;) {
    errno = 0;
    dirent* d = readdir(dir);
    if (d == nullptr) break;
    if (IsDotName(d->d_name)) continue;
    entries.push_back({d->d_name, d->d_type});
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) RaiseErrno(read_error);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return DesktopNameLess(a.name, b.name);
  });
  return entries;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsFolderEntry(const std::string& folder, const Entry& entry) {
  if (entry.type == DT_DIR) return true;
  if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return false;
  struct stat st;
  return stat(Join(folder, entry.name).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

}  // namespace

bool DesktopNameLess(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(FoldCase(a[i]));
    auto y = static_cast<unsigned char>(FoldCase(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void RaiseErrno(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      Raise(kErrPermissionDenied);
    case ENOENT:
    case ENOTDIR:
      Raise(kErrPathNotFound);
    default:
      throw Error(kErrPathFileAccess, std::strerror(error_number));
  }
}

Folder PosixFileSystem::GetFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) RaiseErrno(errno);
  if (!S_ISDIR(st.st_mode)) Raise(kErrPathNotFound);
  Folder folder;
  folder.Attributes = GetAttributes(path);
  // The root does not move while the program runs.
  static const std::optional<std::pair<dev_t, ino_t>> root = [] {
    struct stat r;
    if (stat("/", &r) != 0) return std::optional<std::pair<dev_t, ino_t>>();
    return std::optional(std::make_pair(r.st_dev, r.st_ino));
  }();
  folder.IsRootFolder =
      root && root->first == st.st_dev && root->second == st.st_ino;
  return folder;
}

void PosixFileSystem::SubFolders(
    const std::string& path,
    const std::function<void(const std::string&)>& each) {
  for (const Entry& entry : ReadEntries(path)) {
    // An entry that has gone since the listing is simply no longer there.
    if (IsFolderEntry(path, entry)) each(entry.name);
  }
}

int PosixFileSystem::GetAttributes(const std::string& path) {
  const std::string target = WithoutTrailingSeparators(path);
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) RaiseErrno(errno);
  int attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= kAttrReparsePoint;
    // A dangling link keeps only what its own name says.
    if (stat(target.c_str(), &st) != 0) st.st_mode = S_IFLNK | S_IWUSR;
  }
  if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
  if (S_ISREG(st.st_mode)) attributes |= kAttrArchive;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  const std::string name = BaseName(target);
  if (!name.empty() && name[0] == '.' && !IsDotName(name)) {
    attributes |= kAttrHidden;
  }
  return attributes;
}

std::vector<std::string> PosixFileSystem::ListFileNames(
    const std::string& folder) {
  std::vector<std::string> names;
  try {
    for (const Entry& entry : ReadEntries(folder)) {
      if (entry.type != DT_DIR) names.push_back(entry.name);
    }
  } catch (const Error&) {
    // A folder that cannot be searched has no files to offer.
  }
  return names;
}

bool PosixFileSystem::OpensAsFile(const std::string& path) {
  // One stat answers what opening without access rights would: the path
  // leads, through any links, to a file that is there.
  if (path.empty()) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileSystem& CurrentFileSystem() {
  static PosixFileSystem disk;
  return current != nullptr ? *current : disk;
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement)
    : previous_(current) {
  current = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() { current = previous_; }

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace quill
