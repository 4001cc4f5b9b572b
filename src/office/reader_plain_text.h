// Plain text as the office suite opens it: each line a paragraph.
#pragma once

#include <string>
#include <string_view>

namespace quill::office::internal {

// True when `bytes` reads as text rather than binary data: no NUL bytes
// (unless a UTF-16 byte-order mark says so) and few other control codes.
bool LooksLikeText(std::string_view bytes);

// Decodes UTF-8 (with or without a byte-order mark) or UTF-16 with a mark;
// anything that is not valid UTF-8 is read as Windows-1252. CR LF, LF and
// CR each end a paragraph; paragraphs are joined with CR LF.
std::string PlainTextToParagraphs(std::string_view bytes);

}  // namespace quill::office::internal
