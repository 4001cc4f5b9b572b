/*
 * Keeps rows and columns in vectors and addresses them from 1 through At, which raises
 * kErrListIndexOutOfBounds outside 1..RowCount. Each row gets a key from a counter that starts at
 * 1 and only grows. The selection is held as a key, not an index, so it follows its row through
 * removals and reads 0 once that row is gone.
 */
#include "model/list_view.h"

#include "platform/error.h"

namespace quill {

void MemoryListView::AddColumn(const std::string& header) {
  columns_.push_back({header});
}

int MemoryListView::ColumnCount() const {
  return static_cast<int>(columns_.size());
}

std::string MemoryListView::ColumnHeader(int column) const {
  if (column < 1 || column > ColumnCount()) Raise(kErrListIndexOutOfBounds);
  return columns_[column - 1].header;
}

void MemoryListView::SetColumnWidth(int column, int twips) {
  if (column < 1 || column > ColumnCount()) Raise(kErrListIndexOutOfBounds);
  columns_[column - 1].width = twips;
}

int MemoryListView::ColumnWidth(int column) const {
  if (column < 1 || column > ColumnCount()) Raise(kErrListIndexOutOfBounds);
  return columns_[column - 1].width;
}

int MemoryListView::RowCount() const { return static_cast<int>(rows_.size()); }

int MemoryListView::AddRow(const std::string& text) {
  // next_key_ is never reset, not even by Clear, so no key is ever handed out twice.
  rows_.push_back({text, {}, {}, false, next_key_++});
  return RowCount();
}

const MemoryListView::Row& MemoryListView::At(int row) const {
  if (row < 1 || row > RowCount()) Raise(kErrListIndexOutOfBounds);
  return rows_[row - 1];
}

MemoryListView::Row& MemoryListView::At(int row) {
  if (row < 1 || row > RowCount()) Raise(kErrListIndexOutOfBounds);
  return rows_[row - 1];
}

std::string MemoryListView::RowText(int row) const { return At(row).text; }

void MemoryListView::SetRowText(int row, const std::string& text) {
  At(row).text = text;
}

std::string MemoryListView::RowTip(int row) const { return At(row).tip; }

void MemoryListView::SetRowTip(int row, const std::string& tip) {
  At(row).tip = tip;
}

std::string MemoryListView::SubItem(int row, int k) const {
  const Row& r = At(row);
  if (k < 1) Raise(kErrListIndexOutOfBounds);
  // Sub-items are stored only up to the highest one set, and any beyond that read as an empty
  // string.
  if (k > static_cast<int>(r.sub_items.size())) return "";
  return r.sub_items[k - 1];
}

void MemoryListView::SetSubItem(int row, int k, const std::string& text) {
  Row& r = At(row);
  if (k < 1) Raise(kErrListIndexOutOfBounds);
  // Setting k = 3 on a row with no sub-items grows the vector to three, leaving items 1 and 2
  // empty.
  if (k > static_cast<int>(r.sub_items.size())) r.sub_items.resize(k);
  r.sub_items[k - 1] = text;
}

bool MemoryListView::Checked(int row) const { return At(row).checked; }

void MemoryListView::SetChecked(int row, bool checked) {
  At(row).checked = checked;
}

int MemoryListView::SelectedIndex() const {
  // The index is looked up on each call: if row 3 is selected and row 1 is removed, this returns
  // 2.
  return selected_key_ == 0 ? 0 : IndexOfKey(selected_key_);
}

void MemoryListView::SetSelected(int row, bool selected) {
  const Row& r = At(row);
  if (selected) {
    selected_key_ = r.key;
  } else if (selected_key_ == r.key) {
    selected_key_ = 0;
  }
}

std::uint64_t MemoryListView::RowKey(int row) const { return At(row).key; }

int MemoryListView::IndexOfKey(std::uint64_t key) const {
  for (int i = 0; i < RowCount(); ++i) {
    // A linear scan: rows_ is indexed from 0, the returned index from 1.
    if (rows_[i].key == key) return i + 1;
  }
  return 0;
}

void MemoryListView::EnsureVisible(int row) {
  // Called only to check the index, so a bad row raises.
  At(row);
  last_ensured_visible_ = row;
}

void MemoryListView::RemoveRow(int row) {
  // Checking first makes a bad index raise instead of erasing out of range.
  At(row);
  rows_.erase(rows_.begin() + (row - 1));
}

void MemoryListView::Clear() { rows_.clear(); }

std::vector<std::string> MemoryListView::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(rows_.size());
  for (const Row& r : rows_) texts.push_back(r.text);
  return texts;
}

}  // namespace quill
