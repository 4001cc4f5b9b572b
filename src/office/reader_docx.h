// The built-in reader for Office Open XML word-processing documents (.docx,
// .docm, .dotx, .dotm). A package is recognised by content: a zip whose
// _rels/.rels names a main document part of a WordprocessingML type in
// [Content_Types].xml, whatever the part or the file is called. The main part
// streams through expat; the text is what the office suite's import gives as
// the body's Text.getString(), in the Windows form of document_reader.h.
#pragma once

#include <zip.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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

// The text of a document embedded with w:altChunk, as the collector puts it
// in place.
struct ChunkText {
  std::string text;
  bool has_paragraph = false;      // an empty text may be one empty paragraph
  bool starts_with_table = false;  // the suite adds an empty paragraph then
};

// Collects the body text of one WordprocessingML main part while expat
// streams it.
class DocxTextCollector {
 public:
  // Gives the text of the chunk a relationship id names, or nothing when
  // the suite would not import it.
  using ChunkReader =
      std::function<std::optional<ChunkText>(const std::string& id)>;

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

  // Where w:altChunk elements get their text; none by default.
  void set_chunk_reader(ChunkReader reader);

  // True once the root element was seen and is w:document.
  bool saw_document() const;

  // What the body held: any paragraph at all, a table before any paragraph.
  bool has_paragraph() const;
  bool starts_with_table() const;

  // The text, note anchors numbered; call once Feed() took the last piece.
  std::string TakeText();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The label of the n-th note (counted from `numbering.start`) in a w:numFmt.
std::string NoteLabel(const NoteNumbering& numbering, int index);

}  // namespace quill::office::internal
