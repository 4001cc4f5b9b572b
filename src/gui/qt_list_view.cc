/*
 * Backs the list view with a QTreeWidget. ListWidget passes raw mouse, key and drop events to
 * hooks the window sets, and hands only local file paths to a drop. QtListView maps rows and
 * columns numbered from 1 onto Qt's items and sections numbered from 0, raising
 * kErrListIndexOutOfBounds outside the range. Each row carries a key under its own data role that
 * IndexOfKey looks up, so a row can be found again after other rows are removed. A row without its
 * own tip shows the tree's tooltip.
 */
#include "gui/qt_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "platform/error.h"

namespace quill {

namespace {

// The role under which column 0 of each row holds its key, beside the text.
constexpr int kKeyRole = Qt::UserRole + 1;
// A fixed ratio, whatever the screen's resolution.
constexpr int kTwipsPerPixel = 15;

}  // namespace

ListWidget::ListWidget(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows never leave the list by drag and drop; the gestures move them.
  setDragEnabled(false);
  setAutoScroll(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  // Without tracking, move events arrive only while a button is held; with it, on_mouse_move also
  // sees hovering.
  viewport()->setMouseTracking(true);
}

std::vector<std::string> ListWidget::LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    QString path = url.toLocalFile();
    // A dropped folder may come with a trailing separator; the root keeps it.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    paths.push_back(path.toStdString());
  }
  return paths;
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  // on_mouse_down runs before Qt moves the selection; on_item_pressed runs after, and only when
  // the press lands on a row.
  if (on_mouse_down) on_mouse_down();
  QTreeWidget::mousePressEvent(event);
  if (itemAt(event->position().toPoint()) != nullptr && on_item_pressed) {
    on_item_pressed();
  }
}

void ListWidget::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (on_mouse_up) on_mouse_up();
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  QTreeWidget::mouseMoveEvent(event);
  if (on_mouse_move) on_mouse_move(event->position().toPoint());
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double click here instead of to mousePressEvent, so raising
  // on_mouse_down keeps it paired with the release that follows.
  if (on_mouse_down) on_mouse_down();
  QTreeWidget::mouseDoubleClickEvent(event);
  if (on_double_click) on_double_click();
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  // The hook sees the key before Qt moves the current row.
  if (on_key_down) on_key_down(event->key());
  QTreeWidget::keyPressEvent(event);
}

namespace {

// The list only reads the paths: a source offering to move its files must
// never be told they were moved.
void AcceptAsCopy(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

void ListWidget::dragEnterEvent(QDragEnterEvent* event) {
  // Checked on entry and on every move, so a drag without local files, or a list with no drop
  // hook, shows the drop as refused.
  if (on_drop_files && !LocalPaths(event->mimeData()).empty()) {
    AcceptAsCopy(event);
    return;
  }
  event->ignore();
}

void ListWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (on_drop_files && !LocalPaths(event->mimeData()).empty()) {
    AcceptAsCopy(event);
    return;
  }
  event->ignore();
}

void ListWidget::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalPaths(event->mimeData());
  if (!on_drop_files || paths.empty()) {
    event->ignore();
    return;
  }
  AcceptAsCopy(event);
  // The hook runs from the event loop after dropEvent returns, so the dragging application is
  // released first. With this as the timer's context, a widget destroyed meanwhile never gets the
  // call.
  QTimer::singleShot(0, this, [this, paths = std::move(paths)]() mutable {
    if (on_drop_files) on_drop_files(std::move(paths));
  });
}

QtListView::QtListView(QTreeWidget* tree, bool checkable)
    : tree_(tree), checkable_(checkable) {
  // One column with an empty header until the first AddColumn replaces it.
  tree_->setColumnCount(1);
  tree_->setHeaderLabels({QString()});
}

void QtListView::CheckColumn(int column) const {
  if (column < 1 || column > ColumnCount()) Raise(kErrListIndexOutOfBounds);
}

void QtListView::AddColumn(const std::string& header) {
  headers_ << QString::fromStdString(header);
  // Qt's column count follows headers_, so columns are only ever added.
  tree_->setColumnCount(static_cast<int>(headers_.size()));
  tree_->setHeaderLabels(headers_);
}

int QtListView::ColumnCount() const {
  return static_cast<int>(headers_.size());
}

std::string QtListView::ColumnHeader(int column) const {
  CheckColumn(column);
  return headers_[column - 1].toStdString();
}

void QtListView::SetColumnWidth(int column, int twips) {
  CheckColumn(column);
  // Rounds to the nearest pixel: 1000 twips gives (1000 + 7) / 15 = 67 pixels, which ColumnWidth
  // reads back as 1005.
  tree_->header()->resizeSection(column - 1,
                                 (twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

int QtListView::ColumnWidth(int column) const {
  CheckColumn(column);
  return tree_->header()->sectionSize(column - 1) * kTwipsPerPixel;
}

int QtListView::RowCount() const { return tree_->topLevelItemCount(); }

QTreeWidgetItem* QtListView::At(int row) const {
  if (row < 1 || row > RowCount()) Raise(kErrListIndexOutOfBounds);
  return tree_->topLevelItem(row - 1);
}

int QtListView::AddRow(const std::string& text) {
  auto* item = new QTreeWidgetItem();
  item->setText(0, QString::fromStdString(text));
  // Keys start at 1 and only grow, so none is reused, even after Clear.
  item->setData(0, kKeyRole, QVariant::fromValue<quint64>(next_key_++));
  item->setToolTip(0, tree_->toolTip());
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (checkable_) flags |= Qt::ItemIsUserCheckable;
  item->setFlags(flags);
  if (checkable_) item->setCheckState(0, Qt::Unchecked);
  tree_->addTopLevelItem(item);
  // Rows are appended, so the new row's number is the count.
  return RowCount();
}

std::string QtListView::RowText(int row) const {
  return At(row)->text(0).toStdString();
}

void QtListView::SetRowText(int row, const std::string& text) {
  At(row)->setText(0, QString::fromStdString(text));
}

std::string QtListView::SubItem(int row, int k) const {
  QTreeWidgetItem* item = At(row);
  // k numbers the subitems from 1, which is Qt's column k; column 0 holds the row text.
  if (k < 1) Raise(kErrListIndexOutOfBounds);
  return item->text(k).toStdString();
}

void QtListView::SetSubItem(int row, int k, const std::string& text) {
  QTreeWidgetItem* item = At(row);
  if (k < 1) Raise(kErrListIndexOutOfBounds);
  item->setText(k, QString::fromStdString(text));
}

bool QtListView::Checked(int row) const {
  QTreeWidgetItem* item = At(row);
  // A list without check boxes reports every row unchecked.
  return checkable_ && item->checkState(0) == Qt::Checked;
}

void QtListView::SetChecked(int row, bool checked) {
  QTreeWidgetItem* item = At(row);
  if (checkable_) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::string QtListView::RowTip(int row) const {
  QTreeWidgetItem* item = At(row);
  const QString tip = item->toolTip(0);
  // A tip equal to the tree's tooltip reads as empty, as SetRowTip stores an empty tip as the
  // tree's tooltip.
  return tip == tree_->toolTip() ? std::string() : tip.toStdString();
}

void QtListView::SetRowTip(int row, const std::string& tip) {
  At(row)->setToolTip(
      0, tip.empty() ? tree_->toolTip() : QString::fromStdString(tip));
}

int QtListView::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return 0;
  // Single selection mode leaves at most one selected item; 0 means none.
  return tree_->indexOfTopLevelItem(selected.front()) + 1;
}

void QtListView::SetSelected(int row, bool selected) {
  QTreeWidgetItem* item = At(row);
  if (selected) {
    // Making the row current moves the focus and keyboard position to it as well.
    tree_->setCurrentItem(item);
    item->setSelected(true);
    return;
  }
  item->setSelected(false);
}

std::uint64_t QtListView::RowKey(int row) const {
  return At(row)->data(0, kKeyRole).value<quint64>();
}

int QtListView::IndexOfKey(std::uint64_t key) const {
  // No row has key 0, so it means no row without scanning.
  if (key == 0) return 0;
  for (int i = 0; i < RowCount(); ++i) {
    if (tree_->topLevelItem(i)->data(0, kKeyRole).value<quint64>() == key) {
      return i + 1;
    }
  }
  return 0;
}

void QtListView::EnsureVisible(int row) { tree_->scrollToItem(At(row)); }

// Deleting an item takes it out of the tree; later rows move up by one and keep their keys.
void QtListView::RemoveRow(int row) { delete At(row); }

void QtListView::Clear() { tree_->clear(); }

int QtListView::RowAt(QPoint viewport_pos) const {
  QTreeWidgetItem* item = tree_->itemAt(viewport_pos);
  if (item == nullptr) return 0;
  return tree_->indexOfTopLevelItem(item) + 1;
}

}  // namespace quill
