// libFuzzer target for the Word reader. A zip goes through the document
// reader (content detection, package parts, main part); anything else is
// fed straight to the main-part collector as WordprocessingML, in two
// pieces, which reaches the markup handling without zip checksums in the way.
// Seeds in fuzz/corpus/reader_docx/: documents LibreOffice wrote and their
// main parts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "office/document_reader.h"
#include "office/reader_docx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quill::office::ReadLimits limits;
  limits.max_part_bytes = 16u << 20;
  limits.max_text_bytes = 4u << 20;
  if (bytes.starts_with("PK")) {
    quill::office::ReadDocumentBytes(bytes, limits);
    return 0;
  }
  quill::office::internal::DocxTextCollector collector(limits, {}, {});
  std::size_t half = size / 2;
  if (collector.Feed(bytes.data(), half, false)) {
    collector.Feed(bytes.data() + half, size - half, true);
  }
  collector.TakeText();
  return 0;
}
