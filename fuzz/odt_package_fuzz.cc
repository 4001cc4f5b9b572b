// The zip package reader (.odt, .ott, .sxw, .stw): the archive, its mimetype,
// the manifest (encryption) and content.xml.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes = quill::fuzz::AsText(data, size);
  // Only packages: the other readers have targets of their own.
  if (!bytes.starts_with("PK")) return -1;
  quill::fuzz::CheckResult(
      quill::office::ReadDocumentBytes(bytes, quill::fuzz::FuzzLimits()));
  return 0;
}
