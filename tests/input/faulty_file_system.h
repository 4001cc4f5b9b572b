// The real disk, with chosen folders failing as an unreadable or vanished
// folder does, and optionally seen from a chosen base folder as if it were
// the root "/" (so a drive-root scan can run on a small tree).
#pragma once

#include <map>
#include <string>

#include "input/file_system.h"
#include "input/normalize_path.h"
#include "platform/error.h"

namespace quill::testing {

class FaultyFileSystem : public FileSystem {
 public:
  // A failure of SubFolders for `path`, raised after `after_names` names.
  struct Failure {
    int number;
    int after_names = 0;
  };

  explicit FaultyFileSystem(std::string base = "") : base_(std::move(base)) {}

  Folder GetFolder(const std::string& path) override {
    FailIfListed(get_folder_failures, path);
    Folder folder = disk_.GetFolder(Map(path));
    if (!base_.empty()) folder.IsRootFolder = Key(path) == "/";
    return folder;
  }
  void SubFolders(
      const std::string& path,
      const std::function<void(const std::string&)>& each) override {
    auto it = subfolder_failures.find(Key(path));
    if (it == subfolder_failures.end())
      return disk_.SubFolders(Map(path), each);
    int left = it->second.after_names;
    disk_.SubFolders(Map(path), [&](const std::string& name) {
      if (left-- == 0) Raise(it->second.number);
      each(name);
    });
    Raise(it->second.number);
  }
  int GetAttributes(const std::string& path) override {
    FailIfListed(attribute_failures, path);
    return disk_.GetAttributes(Map(path));
  }
  std::vector<std::string> ListFileNames(const std::string& folder) override {
    return disk_.ListFileNames(Map(folder));
  }
  bool OpensAsFile(const std::string& path) override {
    return disk_.OpensAsFile(Map(path));
  }

  // Keys are paths as NormalizePath gives them, without a trailing "/".
  std::map<std::string, Failure> subfolder_failures;
  std::map<std::string, int> get_folder_failures;
  std::map<std::string, int> attribute_failures;

 private:
  static std::string Key(const std::string& path) {
    std::string key = NormalizePath(path);
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
  }
  void FailIfListed(const std::map<std::string, int>& failures,
                    const std::string& path) {
    auto it = failures.find(Key(path));
    if (it != failures.end()) Raise(it->second);
  }
  std::string Map(const std::string& path) const {
    return base_.empty() ? path : base_ + path;
  }

  PosixFileSystem disk_;
  std::string base_;
};

}  // namespace quill::testing
