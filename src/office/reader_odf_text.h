// Collects the body text of one OpenDocument or OpenOffice.org 1.x XML part
// (content.xml of a package, or a whole flat document) while expat streams
// it: no tree is built, the text goes straight into one string.
#pragma once

#include <expat.h>

#include <cstddef>
#include <memory>
#include <string>

#include "office/document_reader.h"

namespace quill::office::internal {

// Asks expat to wait for enough new input before it rescans an unfinished
// token, where this expat can; the readers also feed growing pieces, so a
// huge token costs linear time either way.
inline void EnableReparseDeferral(XML_Parser parser) {
#ifdef QUILL_HAVE_EXPAT_REPARSE_DEFERRAL
  XML_SetReparseDeferralEnabled(parser, XML_TRUE);
#else
  (void)parser;
#endif
}

class OdfTextCollector {
 public:
  explicit OdfTextCollector(const ReadLimits& limits);
  ~OdfTextCollector();
  OdfTextCollector(const OdfTextCollector&) = delete;
  OdfTextCollector& operator=(const OdfTextCollector&) = delete;

  // Parses the next piece of the part; `last` marks the final one. Returns
  // false once parsing has stopped, for an error or a limit (see status()).
  bool Feed(const char* data, std::size_t size, bool last);

  // kOk while all is well; otherwise why parsing stopped.
  ReadStatus status() const;
  const std::string& description() const;

  // True once the root element was seen and is office:document (or the
  // OpenOffice.org 1.x equivalent): what tells a flat document from other XML.
  bool saw_root() const;

  // True when parsing stopped for a rule of the reader (an entity
  // declaration, a limit) rather than for XML that is not well formed.
  bool refused() const;
  bool root_is_flat_document() const;

  // The text gathered so far; call once Feed() has taken the last piece.
  std::string TakeText();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quill::office::internal
