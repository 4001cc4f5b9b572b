// The stored sample list's cipher: enciphering then deciphering gives back
// any text without NUL bytes (paths never hold one), and deciphering a
// damaged stored value never fails.
#include "fuzz_common.h"
#include "samples/samples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input = quill::fuzz::AsText(data, size);
  // The first byte picks the key: the real one, or a piece of the input.
  std::string key(quill::kSampleListKey);
  if (!input.empty() && (input[0] & 1) != 0 && input.size() > 1) {
    const std::size_t n = 1 + static_cast<unsigned char>(input[1]) % 16;
    key = std::string(input.substr(2, n));
    input.remove_prefix(std::min(input.size(), 2 + n));
  } else if (!input.empty()) {
    input.remove_prefix(1);
  }
  const std::string text(input);
  quill::DecodeText(text, key, nullptr);
  if (text.find('\0') != std::string::npos || key.find('\0') != key.npos) {
    return 0;
  }
  const std::string stored = quill::EncodeText(text, key, nullptr);
  if (quill::DecodeText(stored, key, nullptr) != text) {
    quill::fuzz::Broken("round trip changed the text");
  }
  return 0;
}
