// The checked rows of a list view as clipboard text: TAB-separated columns,
// padded to each column's longest text, CR LF after every line.
#pragma once

#include <string>

#include "model/list_view.h"
#include "platform/host.h"

namespace quill {

// How often a refused clipboard operation is tried in all; the clipboard's
// own locking is all that spaces the attempts.
inline constexpr int kClipboardAttempts = 1000;

// The text for the checked rows of `list`, yielding to `loop` once for each
// measured cell, each row and each written cell. Throws when a read fails.
std::string ListviewClipboardText(ListView& list, MessageLoop* loop);

// Puts that text on the clipboard; an empty list leaves the clipboard as it
// is. No trap of its own: a failed read ends it before the clipboard is
// touched, and reaches the caller.
void CopyListviewToClipboard(ListView& list, MessageLoop* loop,
                             Clipboard& clipboard);

// Both retry a refused attempt at once, up to kClipboardAttempts in all, and
// never fail outward.
void ClearClipboard(Clipboard& clipboard);
bool SetClipboardText(Clipboard& clipboard, const std::string& text,
                      int format = 0);

}  // namespace quill
