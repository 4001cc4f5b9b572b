// The list view control behind both lists: report layout, columns and rows
// numbered from 1, a check mark and a selected flag per row. The core works
// only through this interface; MemoryListView serves the command line and the
// tests, and the window supplies one over its Qt widgets.
//
// A bad row or column index throws Error(kErrListIndexOutOfBounds), as the
// control does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

class ListView {
 public:
  virtual ~ListView() = default;

  // Columns.
  virtual void AddColumn(const std::string& header) = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnHeader(int column) const = 0;
  virtual void SetColumnWidth(int column, int twips) = 0;
  virtual int ColumnWidth(int column) const = 0;

  // Rows. AddRow appends and returns the new row's index.
  virtual int RowCount() const = 0;
  virtual int AddRow(const std::string& text) = 0;
  virtual std::string RowText(int row) const = 0;
  virtual void SetRowText(int row, const std::string& text) = 0;
  // Sub-item k (k >= 1) belongs to column k + 1; a missing one reads "".
  virtual std::string SubItem(int row, int k) const = 0;
  virtual void SetSubItem(int row, int k, const std::string& text) = 0;
  virtual bool Checked(int row) const = 0;
  virtual void SetChecked(int row, bool checked) = 0;
  // A row's own hover text; "" shows the list's.
  virtual std::string RowTip(int row) const = 0;
  virtual void SetRowTip(int row, const std::string& tip) = 0;

  // Selection: one row or none (0).
  virtual int SelectedIndex() const = 0;
  virtual void SetSelected(int row, bool selected) = 0;

  // A stable identity for a row, so that a gesture can hold on to "that row"
  // while others move; 0 is never a key. IndexOfKey gives 0 once it is gone.
  virtual std::uint64_t RowKey(int row) const = 0;
  virtual int IndexOfKey(std::uint64_t key) const = 0;

  virtual void EnsureVisible(int row) = 0;
  virtual void RemoveRow(int row) = 0;
  virtual void Clear() = 0;
};

class MemoryListView : public ListView {
 public:
  void AddColumn(const std::string& header) override;
  int ColumnCount() const override;
  std::string ColumnHeader(int column) const override;
  void SetColumnWidth(int column, int twips) override;
  int ColumnWidth(int column) const override;

  int RowCount() const override;
  int AddRow(const std::string& text) override;
  std::string RowText(int row) const override;
  void SetRowText(int row, const std::string& text) override;
  std::string SubItem(int row, int k) const override;
  void SetSubItem(int row, int k, const std::string& text) override;
  bool Checked(int row) const override;
  void SetChecked(int row, bool checked) override;
  std::string RowTip(int row) const override;
  void SetRowTip(int row, const std::string& tip) override;

  int SelectedIndex() const override;
  void SetSelected(int row, bool selected) override;

  std::uint64_t RowKey(int row) const override;
  int IndexOfKey(std::uint64_t key) const override;

  void EnsureVisible(int row) override;
  void RemoveRow(int row) override;
  void Clear() override;

  // Every row's text, in order: handy for callers and tests.
  std::vector<std::string> Texts() const;
  int last_ensured_visible() const { return last_ensured_visible_; }

 private:
  struct Column {
    std::string header;
    int width = 1440;
  };
  struct Row {
    std::string text;
    std::vector<std::string> sub_items;
    std::string tip;
    bool checked = false;
    std::uint64_t key = 0;
  };
  const Row& At(int row) const;
  Row& At(int row);

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  std::uint64_t selected_key_ = 0;
  std::uint64_t next_key_ = 1;
  int last_ensured_visible_ = 0;
};

}  // namespace quill
