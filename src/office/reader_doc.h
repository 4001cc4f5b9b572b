// The built-in reader for Word 97-2003 binary documents and templates (.doc,
// .dot) and for Word 2, 6 and 95 documents: the OLE2 compound file is opened
// with libgsf, the text is taken from the piece table of the WordDocument
// stream. The text is the main document only, in the form the office suite
// gives it: paragraphs and table cells joined by CR LF, manual line breaks as
// LF, field results without their codes, footnote anchors as their number.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "office/document_reader.h"

namespace quill::office {

// True for an OLE2 compound file and for a Word for Windows 2 document.
bool IsWordBinary(std::string_view bytes);

// Reads any OLE2 compound file: a Word document gives its text, an encrypted
// OOXML package (EncryptionInfo + EncryptedPackage) kEncrypted, and other
// compound files (spreadsheets, presentations) kUnsupported. A Word for
// Windows 2 document (no container) is read too.
ReadResult ReadWordBinary(std::string_view bytes, const ReadLimits& limits);

namespace internal {

// The sprms kept at `offset` of the Data stream (after their two-byte size),
// for paragraph properties too large for their page; empty when unreadable.
using DataReader = std::function<std::string(std::uint32_t offset)>;

// The text of a WordDocument stream and its table stream (which is the
// WordDocument stream itself for Word 6 and 95). Exposed for the tests and
// the fuzz target, which feed it without the container.
ReadResult WordStreamsToText(std::string_view word_document,
                             std::string_view table0, std::string_view table1,
                             const ReadLimits& limits,
                             const DataReader& data = {});

}  // namespace internal
}  // namespace quill::office
