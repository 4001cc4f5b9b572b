// A scratch folder per test and small file helpers for the writer tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/list_view.h"
#include "output/writer_env.h"
#include "support/fake_host.h"

namespace quill::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quill-output-XXXXXX")
            .string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }
  const std::string& path() const { return path_; }
  // Every name in the folder, to show that no stray file was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A list view with the given headers and rows of cells; `checked` lists the
// rows (from 1) to check.
inline void Fill(MemoryListView& list, const std::vector<std::string>& headers,
                 const std::vector<std::vector<std::string>>& rows,
                 const std::vector<int>& checked = {}) {
  for (const auto& h : headers) list.AddColumn(h);
  for (const auto& cells : rows) {
    const int r = list.AddRow(cells.empty() ? "" : cells[0]);
    for (size_t k = 1; k < cells.size(); ++k) {
      list.SetSubItem(r, static_cast<int>(k), cells[k]);
    }
  }
  for (int r : checked) list.SetChecked(r, true);
}

class RecordingProgress : public ProgressDisplay {
 public:
  void SetValue(int percent) override { values.push_back(percent); }
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<int> values;
  std::vector<std::string> texts;
};

// The line numbers of the reports, in order.
inline std::vector<int> ReportLines(const RecordingErrorSink& sink) {
  std::vector<int> lines;
  for (const auto& r : sink.reports) {
    const auto at = r.find("at line ");
    lines.push_back(at == std::string::npos ? -1 : std::stoi(r.substr(at + 8)));
  }
  return lines;
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace quill::testing
