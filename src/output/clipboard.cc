/*
 * Copies a list view's checked rows to the clipboard as column-aligned text. Column widths are
 * measured over every row, checked or not, so the layout does not depend on which rows are
 * checked. Each kept row is padded to those widths, trimmed at its end and closed with CR LF.
 * Clipboard calls are repeated up to kClipboardAttempts times, with an exception counting as a
 * refusal, and the message loop is pumped between cells so the window keeps responding.
 */
#include "output/clipboard.h"

#include <algorithm>
#include <vector>

#include "output/writer_env.h"
#include "platform/cp1252.h"

namespace quill {
namespace {

void Yield(MessageLoop* loop) {
  if (loop) loop->DoEvents();
}

template <class Attempt>
bool Retry(Attempt&& attempt) {
  // Stops at the first attempt that reports success, with no wait between attempts.
  for (int k = 0; k < kClipboardAttempts; ++k) {
    try {
      if (attempt()) return true;
    } catch (...) {
      // A refusal, like any other.
    }
  }
  return false;
}

}  // namespace

std::string ListviewClipboardText(ListView& list, MessageLoop* loop) {
  std::vector<std::size_t> widths;
  const int columns = list.ColumnCount();
  // Columns and rows are numbered from 1; widths keeps column c at index c - 1.
  for (int c = 1; c <= columns; ++c) {
    std::size_t w = 0;
    const int rows = list.RowCount();
    for (int r = 1; r <= rows; ++r) {
      Yield(loop);
      // Widths are measured with CharacterCount, not in string bytes.
      w = std::max(w, CharacterCount(CellText(list, r, c)));
    }
    widths.push_back(w);
  }

  std::string text;
  const int rows = list.RowCount();
  for (int r = 1; r <= rows; ++r) {
    Yield(loop);
    if (!list.Checked(r)) continue;
    const std::size_t row_start = text.size();
    for (int c = 1; c <= columns; ++c) {
      Yield(loop);
      AppendPaddedField(text, CellText(list, r, c), widths[c - 1]);
    }
    // Drop the last field's TAB and its padding. Earlier rows end in CR LF,
    // so looking back past this row's start would find nothing to trim.
    if (text.size() > row_start) text.pop_back();
    while (text.size() > row_start && text.back() == ' ') text.pop_back();
    text += "\r\n";
  }
  return text;
}

void CopyListviewToClipboard(ListView& list, MessageLoop* loop,
                             Clipboard& clipboard) {
  // An empty list leaves the clipboard untouched; a list with rows but none checked still clears
  // it and sets an empty string.
  if (list.RowCount() == 0) return;
  const std::string text = ListviewClipboardText(list, loop);
  // If the clear succeeds and every SetText attempt then fails, the clipboard is left empty rather
  // than holding its old text.
  ClearClipboard(clipboard);
  SetClipboardText(clipboard, text, 0);
}

void ClearClipboard(Clipboard& clipboard) {
  Retry([&] { return clipboard.Clear(); });
}

bool SetClipboardText(Clipboard& clipboard, const std::string& text,
                      int format) {
  return Retry([&] { return clipboard.SetText(text, format); });
}

}  // namespace quill
