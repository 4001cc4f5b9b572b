// Flat OpenDocument (.fodt) and other files that start like XML, through the
// reader's own detection.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes = quill::fuzz::AsText(data, size);
  if (bytes.starts_with("PK")) return -1;  // the package target's
  const quill::office::ReadLimits limits = quill::fuzz::FuzzLimits();
  const quill::office::ReadResult result =
      quill::office::ReadDocumentBytes(bytes, limits);
  quill::fuzz::CheckResult(result);
  if (result.text.size() > limits.max_text_bytes) {
    quill::fuzz::Broken("text past the limit");
  }
  return 0;
}
