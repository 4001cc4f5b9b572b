// The list view control over a QTreeWidget in report layout: rows are the
// top-level items, numbered from 1, each carrying a stable key.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "model/list_view.h"

namespace quill {

// The tree widget with the raw events the window's handlers listen to. The
// hooks run after Qt's own handling, so selection is current when they read
// it (key presses run first, as the key-down event does).
class ListWidget : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ListWidget(QWidget* parent = nullptr);

  std::function<void()> on_mouse_down;
  std::function<void()> on_item_pressed;
  std::function<void()> on_mouse_up;
  std::function<void(QPoint viewport_pos)> on_mouse_move;
  std::function<void()> on_double_click;
  std::function<void(int qt_key)> on_key_down;
  // Paths of a drop, in the order the drop lists them; run after the drop
  // has been accepted, so the dragging application is not held up.
  std::function<void(std::vector<std::string> paths)> on_drop_files;

  // The local paths a drag offers; empty when it offers none, which refuses
  // the drop.
  static std::vector<std::string> LocalPaths(const QMimeData* data);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class QtListView : public ListView {
 public:
  // `checkable` rows show a check box the user may tick.
  QtListView(QTreeWidget* tree, bool checkable);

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

  // The row under a point of the viewport, 0 for none.
  int RowAt(QPoint viewport_pos) const;

 private:
  QTreeWidgetItem* At(int row) const;
  void CheckColumn(int column) const;

  QPointer<QTreeWidget> tree_;
  bool checkable_;
  QStringList headers_;
  std::uint64_t next_key_ = 1;
};

}  // namespace quill
