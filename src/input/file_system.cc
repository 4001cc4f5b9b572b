#include "input/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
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

// A path's own status and, for a link, its target's; error numbers where a
// read failed.
struct PathStatus {
  int error = 0;
  struct stat own {};
  int target_error = 0;
  struct stat target {};
};

PathStatus ReadStatus(const std::string& target) {
  PathStatus status;
  if (lstat(target.c_str(), &status.own) != 0) {
    status.error = errno;
    return status;
  }
  status.target = status.own;
  if (S_ISLNK(status.own.st_mode) &&
      stat(target.c_str(), &status.target) != 0) {
    status.target_error = errno;
  }
  return status;
}

const Entry* FindEntry(const std::vector<Entry>& entries,
                       const std::string& name) {
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const Entry& e, const std::string& n) {
                               return DesktopNameLess(e.name, n);
                             });
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

}  // namespace

// What a scan has read so far. Keys are paths without trailing separators.
struct PosixFileSystem::Memo {
  std::unordered_map<std::string, std::vector<Entry>> listings;
  std::unordered_map<std::string, PathStatus> statuses;
  // The folder whose files were asked for last: its listing still answers
  // for its files, the one before it is no longer needed.
  std::string files_folder;

  const std::vector<Entry>& Listing(const std::string& folder) {
    const std::string key = WithoutTrailingSeparators(folder);
    auto it = listings.find(key);
    if (it == listings.end()) {
      it = listings.emplace(key, ReadEntries(folder)).first;
    }
    return it->second;
  }
  const PathStatus& Status(const std::string& path) {
    const std::string key = WithoutTrailingSeparators(path);
    auto it = statuses.find(key);
    if (it == statuses.end()) it = statuses.emplace(key, ReadStatus(key)).first;
    return it->second;
  }
  // The listed type of a file, DT_UNKNOWN when its folder was not listed.
  unsigned char ListedType(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return DT_UNKNOWN;
    auto it =
        listings.find(WithoutTrailingSeparators(path.substr(0, slash + 1)));
    if (it == listings.end()) return DT_UNKNOWN;
    const Entry* entry = FindEntry(it->second, path.substr(slash + 1));
    if (entry == nullptr) return DT_UNKNOWN;
    return entry->type;
  }
};

PosixFileSystem::PosixFileSystem() = default;
PosixFileSystem::~PosixFileSystem() = default;

void PosixFileSystem::BeginScan() {
  if (scan_depth_++ == 0) memo_ = std::make_unique<Memo>();
}

void PosixFileSystem::EndScan() {
  if (scan_depth_ > 0 && --scan_depth_ == 0) memo_.reset();
}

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
  if (memo_) {
    const PathStatus& status = memo_->Status(path);
    if (status.error != 0) RaiseErrno(status.error);
    if (status.target_error != 0) RaiseErrno(status.target_error);
    st = status.target;
  } else if (stat(path.c_str(), &st) != 0) {
    RaiseErrno(errno);
  }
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
  // The names are taken out first: `each` may yield to a handler whose own
  // scan lets go of remembered listings.
  std::vector<std::string> names;
  std::vector<Entry> read;
  const std::vector<Entry>& entries =
      memo_ ? memo_->Listing(path) : (read = ReadEntries(path));
  for (const Entry& entry : entries) {
    // An entry that has gone since the listing is simply no longer there.
    if (IsFolderEntry(path, entry)) names.push_back(entry.name);
  }
  for (const std::string& name : names) each(name);
}

int PosixFileSystem::GetAttributes(const std::string& path) {
  const std::string target = WithoutTrailingSeparators(path);
  PathStatus read;
  const PathStatus& status =
      memo_ ? memo_->Status(target) : (read = ReadStatus(target));
  if (status.error != 0) RaiseErrno(status.error);
  struct stat st = status.target;
  int attributes = 0;
  if (S_ISLNK(status.own.st_mode)) {
    attributes |= kAttrReparsePoint;
    // A dangling link keeps only what its own name says.
    if (status.target_error != 0) st.st_mode = S_IFLNK | S_IWUSR;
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
    std::vector<Entry> read;
    if (memo_) {
      // Files are asked for folder by folder: the folder before this one
      // will not be asked about again.
      const std::string key = WithoutTrailingSeparators(folder);
      if (memo_->files_folder != key) {
        memo_->listings.erase(memo_->files_folder);
        memo_->files_folder = key;
      }
    }
    const std::vector<Entry>& entries =
        memo_ ? memo_->Listing(folder) : (read = ReadEntries(folder));
    for (const Entry& entry : entries) {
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
  if (memo_) {
    // A plain file or a folder as listed needs no second look; links and
    // the rest are followed.
    const unsigned char type = memo_->ListedType(path);
    if (type == DT_REG) return true;
    if (type == DT_DIR) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixFileSystem::IsPlainHiddenFile(const std::string& path) {
  // Only a dot-name carries the hidden bit.
  const std::string name = BaseName(WithoutTrailingSeparators(path));
  if (name.empty() || name[0] != '.' || IsDotName(name)) return false;
  return GetAttributes(path) == kAttrHidden + kAttrArchive;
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

ScanScope::ScanScope() : fs_(CurrentFileSystem()) { fs_.BeginScan(); }

ScanScope::~ScanScope() { fs_.EndScan(); }

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace quill
