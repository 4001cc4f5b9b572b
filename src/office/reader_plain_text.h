// Plain text as the office suite opens it: each line a paragraph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill::office::internal {

enum class TextEncoding { kUtf8, kUtf16Le, kUtf16Be, kCp1252 };

// True when `bytes` reads as text rather than binary data: no NUL bytes
// (unless it is UTF-16, with or without a byte-order mark) and few other
// control codes.
bool LooksLikeText(std::string_view bytes);

// UTF-16 with a byte-order mark, or without one when its NUL bytes say so;
// otherwise UTF-8 (with or without a mark) where it is valid, Windows-1252
// where it is not.
TextEncoding DetectTextEncoding(std::string_view bytes);

// Decodes the text and turns it into paragraphs: CR LF, LF and CR each end
// one; paragraphs are joined with CR LF. The result replaces `bytes`, in the
// same buffer where the text is UTF-8 already, so that the file is held once.
// Returns false, leaving `bytes` unspecified, when the result would be
// longer than `max_bytes`; nothing that large is allocated.
bool PlainTextToParagraphs(std::string& bytes, std::uint64_t max_bytes);

// The same over a copy, without a limit.
std::string PlainTextToParagraphs(std::string_view bytes);

}  // namespace quill::office::internal
