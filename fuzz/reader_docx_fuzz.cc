// libFuzzer target: any bytes through the document reader, which sends zip
// packages holding [Content_Types].xml to the Word reader. Seeds in
// fuzz/corpus/reader_docx/ are small documents LibreOffice wrote.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "office/document_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  quill::office::ReadLimits limits;
  limits.max_part_bytes = 16u << 20;
  limits.max_text_bytes = 4u << 20;
  quill::office::ReadDocumentBytes(
      std::string_view(reinterpret_cast<const char*>(data), size), limits);
  return 0;
}
