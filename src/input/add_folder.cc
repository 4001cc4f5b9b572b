#include "input/add_folder.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "input/file_system.h"
#include "input/normalize_path.h"
#include "platform/utf8.h"
#include "platform/error.h"

namespace quill {
namespace {

// Text as code points; an ill-formed byte becomes a value above the Unicode
// range that keeps the byte, so matching stays byte-exact.
std::u32string CodePoints(const std::string& s, bool* well_formed = nullptr) {
  std::u32string out;
  if (well_formed) *well_formed = true;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t at = i;
    std::optional<char32_t> cp = NextCodePoint(s, i);
    if (!cp) {
      if (well_formed) *well_formed = false;
      out +=
          static_cast<char32_t>(0x110000 + static_cast<unsigned char>(s[at]));
      continue;
    }
    out += *cp;
  }
  return out;
}

int CharacterCount(const std::string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

char32_t FoldCase(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0x80) == 0;
  });
}

void Yield(Host& host) {
  if (host.loop != nullptr) host.loop->DoEvents();
}

// Below the chosen folder a symbolic link to a folder is not followed: it
// would lead out of the tree or round in a cycle. That holds for a link to
// the root as well, which would take the whole disk in, the tree itself
// over and over.
bool IsLeftOut(const Folder& folder, bool below_start) {
  return below_start && (folder.Attributes & kAttrReparsePoint) != 0;
}

bool IsSkippedSubFolderName(const std::string& name) {
  return CharacterCount(name) >= kMaxPathCharacters ||
         HasUnsafeCharacters(name) || name.find('?') != std::string::npos ||
         name == "." || name == "..";
}

// Examines each of `folders` once. Below the chosen folder, one that is no
// longer a folder, is a link, cannot be examined or read leaves the list here,
// so the level above appends what remains without asking the disk again.
void WalkLevel(std::vector<std::string>& folders, bool recurse, Host& host,
               bool below_start) {
  Trap trap(host.errors,
            ErrorLocation("Ostrevane", "AddFolder", "GetSubDirectories2016"));
  FileSystem& fs = CurrentFileSystem();
  std::vector<std::string> found;
  std::vector<bool> dropped(folders.size(), false);

  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string f = folders[i];
    if (!IsDirectory(f)) {
      dropped[i] = below_start;
      continue;
    }
    if (CharacterCount(f) >= kMaxPathCharacters) continue;
    trap.Run(104, [&] { Yield(host); });
    bool left_out = false;
    // A folder that cannot be examined is still walked, but not kept.
    if (!trap.Run(
            106, [&] { left_out = IsLeftOut(fs.GetFolder(f), below_start); })) {
      dropped[i] = below_start;
    }
    if (left_out) {
      dropped[i] = true;
      continue;
    }
    try {
      fs.SubFolders(f, [&](const std::string& name) {
        Yield(host);
        if (IsSkippedSubFolderName(name)) return;
        found.push_back(f + name + "/");
      });
    } catch (const Error& e) {
      // A folder that may not be read or has gone takes its files with it;
      // any other failure leaves it in place. Either way the subfolders
      // already found stay.
      if (e.number() == kErrPermissionDenied ||
          e.number() == kErrPathNotFound) {
        dropped[i] = true;
      }
    } catch (...) {
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i < dropped.size() && dropped[i]) continue;
    if (kept != i) folders[kept] = std::move(folders[i]);
    ++kept;
  }
  folders.resize(kept);

  if (recurse && !found.empty()) {
    trap.Run(110, [&] { WalkLevel(found, true, host, true); });
  }

  for (const std::string& g : found) {
    if (!recurse && !IsDirectory(g)) continue;
    trap.Run(112, [&] { Yield(host); });
    trap.Run(114, [&] {
      if (recurse || !IsLeftOut(fs.GetFolder(g), true)) folders.push_back(g);
    });
  }
}

// Works on code points, or on bytes when both texts are plain ASCII.
template <typename Text>
bool MatchCodePoints(const Text& name, const Text& pattern) {
  // Greedy match with one backtrack point: the last "*" seen.
  std::size_t n = 0, p = 0;
  std::size_t star = Text::npos, star_n = 0;
  while (n < name.size()) {
    // "*" is a wildcard even where the name holds a "*" itself.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
      continue;
    }
    if (p < pattern.size() &&
        (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++n, ++p;
      continue;
    }
    if (star == Text::npos) return false;
    p = star + 1;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string BrowseForFolder(Host& host, const std::string& prompt,
                            const std::string& start_folder) {
  if (host.dialogs == nullptr) Raise(kErrObjectNotSet);
  return host.dialogs->BrowseForFolder(prompt, start_folder);
}

void GetSubDirectories2016(std::vector<std::string>& folders, bool recurse,
                           Host& host) {
  ScanScope scan;
  WalkLevel(folders, recurse, host, false);
}

std::vector<std::string> GetFilesInFolder(std::string folder,
                                          const std::string& pattern) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  // Room grows in steps, not one name at a time.
  std::size_t room = 100;
  std::vector<std::string> names;
  names.reserve(room + 1);
  names.emplace_back();
  for (std::string& name : CurrentFileSystem().ListFileNames(folder)) {
    if (!MatchesWildcard(name, pattern)) continue;
    if (!IsExistingFile(folder + name)) continue;
    if (names.size() > room) {
      room += 50;
      names.reserve(room + 1);
    }
    names.push_back(std::move(name));
  }
  if (names.size() < room + 1) names.shrink_to_fit();
  return names;
}

bool IsExistingFile(const std::string& path) {
  try {
    return CurrentFileSystem().OpensAsFile(path);
  } catch (...) {
    return false;
  }
}

bool IsDirectory(const std::string& path) {
  try {
    return (CurrentFileSystem().GetAttributes(path) & kAttrDirectory) != 0;
  } catch (...) {
    return false;
  }
}

bool HasUnsafeCharacters(const std::string& name) {
  bool well_formed = true;
  std::u32string cps = CodePoints(name, &well_formed);
  if (!well_formed) return true;
  return std::any_of(cps.begin(), cps.end(), [](char32_t c) {
    return c < 32 || c == U'?' || (c >= 127 && c <= 159);
  });
}

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*") return true;
  if (IsAscii(name) && IsAscii(pattern)) return MatchCodePoints(name, pattern);
  return MatchCodePoints(CodePoints(name), CodePoints(pattern));
}

void AddFolderTree(const std::string& folder, const std::string& pattern,
                   Host& host, Trap& trap, int first_line,
                   const std::function<void(const std::string&)>& add) {
  ScanScope scan;
  std::vector<std::string> list{folder + "/"};
  trap.Run(first_line, [&] { GetSubDirectories2016(list, true, host); });
  for (const std::string& entry : list) {
    const std::string dir = entry.substr(0, entry.size() - 1);
    std::vector<std::string> names{""};
    trap.Run(first_line + 2, [&] { names = GetFilesInFolder(dir, pattern); });
    for (std::size_t i = 1; i < names.size(); ++i) {
      trap.Run(first_line + 4, [&] {
        const std::string& name = names[i];
        if (name.empty() || name[0] == '~') return;
        const std::string path = dir + "/" + name;
        if (!IsExistingFile(path)) return;
        if (CurrentFileSystem().IsPlainHiddenFile(path)) return;
        add(NormalizePath(path));
      });
    }
  }
}

std::vector<std::string> ExpandFolderByExtension(const std::string& folder,
                                                 const std::string& ext,
                                                 Host& host) {
  Trap trap(host.errors, ErrorLocation("Form1", "PushButton4_Click"));
  std::vector<std::string> paths;
  AddFolderTree(folder, "*." + ext, host, trap, 114,
                [&](const std::string& p) { paths.push_back(p); });
  return paths;
}

bool IsDroppedFolder(const std::string& path) { return IsDirectory(path); }

std::vector<std::string> ExpandDroppedPaths(
    const std::vector<std::string>& paths, Host& host) {
  Trap trap(host.errors, ErrorLocation("Form1", "ListView1_OLEDragDrop"));
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    if (!IsDroppedFolder(path)) {
      out.push_back(path);
      continue;
    }
    AddFolderTree(path, "*.*", host, trap, 100,
                  [&](const std::string& p) { out.push_back(p); });
  }
  return out;
}

}  // namespace quill
