// The built-in reader for the Writer family: OpenDocument text and template
// (.odt, .ott), flat OpenDocument (.fodt), StarOffice/OpenOffice.org 1.x Writer
// (.sxw, .stw) and plain text. The format is decided by content, never by the
// file name. The text is what the office suite's Text.getString() gives:
// paragraphs (table-cell paragraphs included) separated by CR LF, a line
// break inside a paragraph as LF, a tab as TAB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill::office {

// Bounds that keep a hostile document from taking the machine: a zip or XML
// bomb stops with a clear description instead.
struct ReadLimits {
  std::uint64_t max_file_bytes = 512ull << 20;  // the document file itself
  std::uint64_t max_part_bytes = 256ull << 20;  // one decompressed zip member
  std::uint64_t max_text_bytes = 128ull << 20;  // the text handed back
  int max_nesting = 512;                        // XML element depth
};

enum class ReadStatus {
  kOk,
  kNotFound,      // no such file
  kNotAFile,      // a folder or something else that is not a regular file
  kUnreadable,    // permission denied or an I/O error
  kNotADocument,  // content the reader does not recognise
  kUnsupported,   // a document, but of a format only the office suite reads
  kCorrupt,       // truncated or damaged zip or XML
  kEncrypted,     // password-protected
  kTooLarge,      // a limit of ReadLimits was reached
};

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  std::string text;         // UTF-8; empty unless status is kOk
  std::string description;  // one line for the user when status is not kOk
  explicit operator bool() const { return status == ReadStatus::kOk; }
};

// Reads the document at `path` (a file-system path, not a URL).
ReadResult ReadDocumentText(const std::string& path,
                            const ReadLimits& limits = {});

// The same, over a document already in memory.
ReadResult ReadDocumentBytes(std::string_view bytes,
                             const ReadLimits& limits = {});

}  // namespace quill::office
