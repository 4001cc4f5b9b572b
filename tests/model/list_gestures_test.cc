/*
 * Tests for the list gestures on a TestForm: the hover and leave pointer rules, double-click
 * removal and drag reordering of the files list. The hourglass pointer stands for busy and blocks
 * changes. A drag is started by mouse-down, a selection and DragStart. Each DragStep swaps the
 * dragged row with the row under the pointer, and edge zones ask the list to scroll a neighbour
 * into view.
 */
#include "model/list_gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/form.h"
#include "support/fake_host.h"

namespace quill {
namespace {

using testing::TestForm;
using Texts = std::vector<std::string>;

TEST(PointerRules, TheHandAndTheDefaultPointerGiveWayToTheBusyMark) {
  struct Case {
    int before, after_hover, after_leave;
  };
  // Hover puts the custom pointer in place of the default, the arrow or itself, and leave restores
  // the default, but the hourglass survives both.
  for (const Case& c :
       {Case{kPointerDefault, kPointerCustom, kPointerDefault},
        Case{kPointerArrow, kPointerCustom, kPointerDefault},
        Case{kPointerCustom, kPointerCustom, kPointerDefault},
        Case{kPointerHourglass, kPointerHourglass, kPointerHourglass}}) {
    TestForm t;
    t.pointer.value = c.before;
    HoverRule(t.form);
    EXPECT_EQ(t.pointer.value, c.after_hover) << c.before;
    t.pointer.value = c.before;
    LeaveRule(t.form);
    EXPECT_EQ(t.pointer.value, c.after_leave) << c.before;
  }
}

TEST(DoubleClickRemoval, RemovesTheSelectedRowUnlessBusy) {
  TestForm t;
  for (const char* text : {"a", "b", "c"}) t.results.AddRow(text);
  // Rows count from 1, so row 2 is "b".
  t.results.SetSelected(2, true);

  t.pointer.value = kPointerHourglass;
  RemoveSelectedRow(t.form, t.results);
  EXPECT_EQ(t.results.Texts(), (Texts{"a", "b", "c"}));

  t.pointer.value = kPointerArrow;
  RemoveSelectedRow(t.form, t.results);
  EXPECT_EQ(t.results.Texts(), (Texts{"a", "c"}));

  // With nothing selected, or nothing there, nothing happens.
  RemoveSelectedRow(t.form, t.results);
  EXPECT_EQ(t.results.Texts(), (Texts{"a", "c"}));
  // An empty list with no selection is a no-op that raises nothing for the error sink.
  RemoveSelectedRow(t.form, t.files);
  EXPECT_EQ(t.files.RowCount(), 0);
  EXPECT_TRUE(t.errors.reports.empty());
}

// The fixture fills the files list with five rows, "a" to "e" at rows 1 to 5.
struct Dragging {
  Dragging() {
    for (const char* text : {"a", "b", "c", "d", "e"}) t.files.AddRow(text);
  }
  // Mouse-down comes before the selection so that DragStart sees the chosen row.
  void Press(int row) {
    ListView1_MouseDown(t.form);
    t.files.SetSelected(row, true);
    DragStart(t.form);
  }
  TestForm t;
};

struct DragTest : ::testing::Test, Dragging {};

// Each step swaps "a" with the row under the pointer: b,a,c,d,e, then b,c,a,d,e, then b,c,d,a,e.
// The selection follows it to row 4, and the middle zone scrolls nothing.
TEST_F(DragTest, WalksTheFirstRowDownOverThreeRows) {
  Press(1);
  for (int row : {2, 3, 4}) DragStep(t.form, row, DragZone::kMiddle);
  ListView1_MouseUp(t.form);
  EXPECT_EQ(t.files.Texts(), (Texts{"b", "c", "d", "a", "e"}));
  EXPECT_EQ(t.files.SelectedIndex(), 4);
  EXPECT_EQ(t.files.last_ensured_visible(), 0);

  // Moving without the button down changes nothing.
  DragStep(t.form, 1, DragZone::kMiddle);
  EXPECT_EQ(t.files.Texts(), (Texts{"b", "c", "d", "a", "e"}));
}

// Jumping straight to row 4 swaps rows 1 and 4, leaving the rows in between in place.
TEST_F(DragTest, AFastMoveSwapsOnlyTheTwoRows) {
  Press(1);
  DragStep(t.form, 4, DragZone::kMiddle);
  EXPECT_EQ(t.files.Texts(), (Texts{"d", "b", "c", "a", "e"}));
}

// Row 2 now holds the dragged text, and row 0 means no row is under the pointer. Neither moves or
// scrolls anything.
TEST_F(DragTest, TheSameTextOrNoRowUnderThePointerMovesNothing) {
  t.files.SetRowText(2, "a");
  Press(1);
  DragStep(t.form, 2, DragZone::kLower);
  DragStep(t.form, 0, DragZone::kLower);
  EXPECT_EQ(t.files.Texts(), (Texts{"a", "a", "c", "d", "e"}));
  EXPECT_EQ(t.files.last_ensured_visible(), 0);
}

// The dragged row was removed, so the step no longer finds it and the list stays as it is.
TEST_F(DragTest, ARemovedDraggedRowEndsTheGesture) {
  Press(2);
  t.files.RemoveRow(2);
  DragStep(t.form, 1, DragZone::kMiddle);
  EXPECT_EQ(t.files.Texts(), (Texts{"a", "c", "d", "e"}));
}

// After the first step "a" sits at row 2, and the new mouse-down reuses it, so stepping to row 3
// gives b,c,a,d,e.
TEST_F(DragTest, ALaterDragWithoutAClickMovesTheLastDraggedRowAgain) {
  Press(1);
  DragStep(t.form, 2, DragZone::kMiddle);
  ListView1_MouseUp(t.form);
  ListView1_MouseDown(t.form);
  DragStep(t.form, 3, DragZone::kMiddle);
  EXPECT_EQ(t.files.Texts(), (Texts{"b", "c", "a", "d", "e"}));
}

TEST_F(DragTest, EdgeZonesScrollTheNextRowIntoView) {
  struct Case {
    int from, to;
    DragZone zone;
    int ensured;
  };
  // The upper zone shows row to−1 and the lower zone row to+1, but only if that row exists. Row 0
  // and row 6 fall outside, so nothing is ensured.
  for (const Case& c :
       {Case{3, 2, DragZone::kUpper, 1}, Case{3, 4, DragZone::kLower, 5},
        Case{2, 1, DragZone::kUpper, 0}, Case{4, 5, DragZone::kLower, 0},
        Case{2, 3, DragZone::kMiddle, 0}}) {
    Dragging fresh;
    fresh.Press(c.from);
    DragStep(fresh.t.form, c.to, c.zone);
    EXPECT_EQ(fresh.t.files.last_ensured_visible(), c.ensured)
        << c.from << "->" << c.to;
  }
}

// With 160 as the second argument, values below 50 are upper, 50 to 109 are middle and 110 or more
// are lower, even past 160.
TEST(DragZones, ANeutralBandRoundTheMiddle) {
  EXPECT_EQ(ZoneOf(0, 160), DragZone::kUpper);
  EXPECT_EQ(ZoneOf(49, 160), DragZone::kUpper);
  EXPECT_EQ(ZoneOf(50, 160), DragZone::kMiddle);
  EXPECT_EQ(ZoneOf(109, 160), DragZone::kMiddle);
  EXPECT_EQ(ZoneOf(110, 160), DragZone::kLower);
  EXPECT_EQ(ZoneOf(500, 160), DragZone::kLower);
}

}  // namespace
}  // namespace quill
