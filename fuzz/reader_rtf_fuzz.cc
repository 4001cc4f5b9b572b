// The RTF reader on any bytes: it must end, keep to its limits and give
// well-formed UTF-8 text with no control characters other than the tab and
// the paragraph and line ends.
#include <string>

#include "fuzz_common.h"
#include "office/reader_rtf.h"

namespace {

bool IsCleanUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
      ++i;
      continue;
    }
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    auto c1 = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
        (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const quill::office::ReadLimits limits = quill::fuzz::FuzzLimits();
  // Past the signature check: the reader itself takes whatever follows.
  std::string bytes = "{\\rtf1 ";
  bytes.append(quill::fuzz::AsText(data, size));
  const quill::office::ReadResult result =
      quill::office::internal::ReadRtf(bytes, limits);
  quill::fuzz::CheckResult(result);
  if (result.text.size() > limits.max_text_bytes) {
    quill::fuzz::Broken("text past the limit");
  }
  if (!IsCleanUtf8(result.text)) quill::fuzz::Broken("text not clean UTF-8");
  // Through the front door too, as a document.
  quill::fuzz::CheckResult(quill::office::ReadDocumentBytes(
      quill::fuzz::AsText(data, size), limits));
  return 0;
}
