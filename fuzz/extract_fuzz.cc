// The address extractor over any text.
#include "extract/extract_email.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text = quill::fuzz::AsText(data, size);
  quill::AddressSet found;
  const std::vector<std::string> addresses =
      quill::ExtractEmailToArray(text, found);
  for (const std::string& address : addresses) {
    if (!quill::IsValidEmailAddress(address)) {
      quill::fuzz::Broken("an address that fails the pattern");
    }
  }
  if (found.size() != addresses.size()) quill::fuzz::Broken("repeat kept");
  // A second pass over the same text finds nothing new.
  if (!quill::ExtractEmailToArray(text, found).empty()) {
    quill::fuzz::Broken("repeat across documents");
  }
  return 0;
}
