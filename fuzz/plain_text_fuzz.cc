// Plain text: the text-or-binary test and the decoding into paragraphs.
#include "fuzz_common.h"
#include "platform/utf8.h"
#include "office/reader_plain_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes = quill::fuzz::AsText(data, size);
  if (!quill::office::internal::LooksLikeText(bytes)) return 0;
  const std::string text =
      quill::office::internal::PlainTextToParagraphs(bytes);
  // Whatever the encoding guessed, the result is UTF-8 with CR LF only
  // between paragraphs.
  for (std::size_t i = 0; i < text.size();) {
    if (!quill::NextCodePoint(text, i)) quill::fuzz::Broken("invalid UTF-8");
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      quill::fuzz::Broken("lone CR");
    }
  }
  return 0;
}
