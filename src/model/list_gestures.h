// The window's pointer rules and the list gestures: removal by double-click
// and reordering the file list by dragging a row over others. None of these
// report anything; a stale row or a missing selection makes them do nothing.
#pragma once

namespace quill {

struct Form1;
class ListView;

// Mouse over a button: the hand, unless busy.
void HoverRule(Form1& form);
// Mouse over the window surface or a list: the default pointer, unless busy.
void LeaveRule(Form1& form);

// Double-click on `list`: removes its selected row unless busy.
void RemoveSelectedRow(Form1& form, ListView& list);

// File-list button down and up.
void ListView1_MouseDown(Form1& form);
void ListView1_MouseUp(Form1& form);
// An item of the file list was clicked: the selected row becomes the one
// being dragged.
void DragStart(Form1& form);

// Where the pointer stands for the auto-scroll of a drag step: near the top
// edge the row above the hovered one is scrolled into view, near the bottom
// the row below, in between nothing.
enum class DragZone { kUpper, kMiddle, kLower };

// The file list's height split into its zones: a 60-pixel neutral band round
// the middle, the rest above and below it.
DragZone ZoneOf(int y, int list_height);

// Mouse moves over the file list with `hovered_row` under it (0 for none):
// while the button is down, the dragged row and the hovered row swap texts
// and the hovered row becomes the dragged one.
void DragStep(Form1& form, int hovered_row, DragZone zone);

}  // namespace quill
