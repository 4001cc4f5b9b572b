// The built-in reader for Rich Text Format. It gives the body text the office
// suite's RTF import gives: paragraphs (table-cell paragraphs included, rows
// top to bottom, cells left to right) joined by CR LF, a manual line break as
// LF, a tab as TAB; field results but not their codes; footnote and endnote
// anchors as their number, not their text; headers, footers, comments,
// pictures, shapes and text boxes left out; hidden and deleted text kept.
#pragma once

#include <string_view>

#include "office/document_reader.h"

namespace quill::office::internal {

// True when `bytes` starts the way an RTF document does ("{\rtf").
bool LooksLikeRtf(std::string_view bytes);

// Reads an RTF document held in memory. Bounded by `limits`: group nesting
// deeper than max_nesting and text longer than max_text_bytes are refused
// with kTooLarge; time and memory grow linearly with the input.
ReadResult ReadRtf(std::string_view bytes, const ReadLimits& limits);

}  // namespace quill::office::internal
