/*
 * Tests for MemoryListView, a list held in memory with rows numbered from 1. Selection and row
 * keys move with their row when earlier rows are removed.
 */
#include "model/list_view.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quill {
namespace {

TEST(MemoryListView, RowsAppendAndMoveUpOnRemoval) {
  MemoryListView list;
  list.AddRow("b");
  list.AddRow("a");
  // AddRow returns the new row's 1-based index, and the new row starts unchecked.
  EXPECT_EQ(list.AddRow("b"), 3);
  EXPECT_FALSE(list.Checked(3));
  list.RemoveRow(1);
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"a", "b"}));
}

// Row 0 is out of range as well, since rows start at 1.
TEST(MemoryListView, BadIndexFailsAsTheControlDoes) {
  MemoryListView list;
  list.AddRow("x");
  try {
    list.RowText(2);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrListIndexOutOfBounds);
  }
  EXPECT_THROW(list.RemoveRow(0), Error);
}

TEST(MemoryListView, SelectionAndKeysFollowTheRow) {
  MemoryListView list;
  list.AddRow("a");
  list.AddRow("b");
  list.AddRow("c");
  list.SetSelected(3, true);
  auto key = list.RowKey(3);
  list.RemoveRow(1);
  // Removing row 1 shifts the selected row from 3 to 2. Removing the selected row itself leaves 0,
  // meaning no selection, and its key no longer finds a row.
  EXPECT_EQ(list.SelectedIndex(), 2);
  EXPECT_EQ(list.IndexOfKey(key), 2);
  list.RemoveRow(2);
  EXPECT_EQ(list.SelectedIndex(), 0);
  EXPECT_EQ(list.IndexOfKey(key), 0);
}

}  // namespace
}  // namespace quill
