/*
 * Pointer rules and list gestures over the form's state. The pointer rules and row removal do
 * nothing while the pointer is the hourglass; the drag handlers ignore it. The mouse handlers set
 * MouseIsDown, DragStart stores the selected row's key in DraggedItem, and each DragStep swaps
 * texts only while the button is down.
 */
#include "model/list_gestures.h"

#include "model/form.h"
#include "model/list_view.h"

namespace quill {

namespace {

bool Busy(const Form1& form) { return form.Pointer() == kPointerHourglass; }

}  // namespace

void HoverRule(Form1& form) {
  if (!Busy(form)) form.SetPointer(kPointerCustom);
}

void LeaveRule(Form1& form) {
  if (!Busy(form)) form.SetPointer(kPointerDefault);
}

void RemoveSelectedRow(Form1& form, ListView& list) {
  if (Busy(form)) return;
  if (list.RowCount() == 0) return;
  const int selected = list.SelectedIndex();
  // Index 0 means no row is selected, so there is nothing to remove.
  if (selected == 0) return;
  list.RemoveRow(selected);
}

void ListView1_MouseDown(Form1& form) { form.MouseIsDown = true; }

void ListView1_MouseUp(Form1& form) { form.MouseIsDown = false; }

void DragStart(Form1& form) {
  const int selected = form.ListView1->SelectedIndex();
  // The key, not the index, is kept, so the drag still finds its row after other rows move.
  form.DraggedItem = selected == 0 ? 0 : form.ListView1->RowKey(selected);
}

DragZone ZoneOf(int y, int list_height) {
  const int middle = list_height / 2;
  // With list_height 400 the middle is 200: y below 170 is upper, 230 or more is lower, and 170 to
  // 229 is the middle.
  if (y < middle - 30) return DragZone::kUpper;
  if (y >= middle + 30) return DragZone::kLower;
  return DragZone::kMiddle;
}

void DragStep(Form1& form, int hovered_row, DragZone zone) {
  if (!form.MouseIsDown) return;
  ListView& list = *form.ListView1;
  if (hovered_row < 1 || hovered_row > list.RowCount()) return;
  // The dragged row may have been removed meanwhile; then there is nothing
  // to move.
  const int dragged = list.IndexOfKey(form.DraggedItem);
  if (dragged == 0) return;
  const std::string dragged_text = list.RowText(dragged);
  const std::string hovered_text = list.RowText(hovered_row);
  if (hovered_text == dragged_text) return;
  list.SetRowText(dragged, hovered_text);
  list.SetRowText(hovered_row, dragged_text);
  list.SetSelected(hovered_row, true);
  // The dragged text now sits in the hovered row, so that row is the one dragged by the next step.
  form.DraggedItem = list.RowKey(hovered_row);
  if (zone == DragZone::kUpper && hovered_row > 1) {
    list.EnsureVisible(hovered_row - 1);
    return;
  }
  if (zone == DragZone::kLower && hovered_row < list.RowCount()) {
    list.EnsureVisible(hovered_row + 1);
  }
}

}  // namespace quill
