// The built-in reader for Office Open XML word-processing documents (.docx,
// .docm, .dotx, .dotm). A package is recognised by content: a zip whose
// _rels/.rels names a main document part of a WordprocessingML type in
// [Content_Types].xml, whatever the part or the file is called. The main part
// streams through expat; the text is what the office suite's import gives as
// the body's Text.getString(), in the Windows form of document_reader.h.
#pragma once

#include <zip.h>

#include <cstddef>
#include <memory>
#include <string>

#include "office/document_reader.h"

namespace quill::office::internal {

// True when the zip holds [Content_Types].xml, the mark of an Open
// Packaging Conventions package (Word, Excel, PowerPoint alike).
bool IsOpcPackage(zip_t* zip);

// Reads the word-processing document in an open OPC package. Other OPC
// documents (spreadsheets, presentations) answer kUnsupported.
ReadResult ReadWordPackage(zip_t* zip, const ReadLimits& limits);

// How footnote or endnote anchors are numbered.
struct NoteNumbering {
  std::string format = "decimal";  // the w:numFmt value
  int start = 1;
};

// Collects the body text of one WordprocessingML main part while expat
// streams it.
class DocxTextCollector {
 public:
  DocxTextCollector(const ReadLimits& limits, NoteNumbering footnotes,
                    NoteNumbering endnotes);
  ~DocxTextCollector();
  DocxTextCollector(const DocxTextCollector&) = delete;
  DocxTextCollector& operator=(const DocxTextCollector&) = delete;

  // Parses the next piece of the part; `last` marks the final one. Returns
  // false once parsing has stopped, for an error or a limit (see status()).
  bool Feed(const char* data, std::size_t size, bool last);

  ReadStatus status() const;
  const std::string& description() const;

  // True once the root element was seen and is w:document.
  bool saw_document() const;

  // The text, note anchors numbered; call once Feed() took the last piece.
  std::string TakeText();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The label of the n-th note (counted from `numbering.start`) in a w:numFmt.
std::string NoteLabel(const NoteNumbering& numbering, int index);

}  // namespace quill::office::internal
