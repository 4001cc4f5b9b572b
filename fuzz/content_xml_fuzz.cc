// The body-text collector over one XML part, fed in pieces as the zip reader
// feeds content.xml. The first byte chooses the piece size, so that tokens
// cut across pieces are covered too.
#include <algorithm>

#include "fuzz_common.h"
#include "office/reader_odf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return -1;
  const std::size_t piece = 1 + (data[0] % 64) * 64;
  ++data;
  --size;
  // The collector keeps a reference to its limits: they must outlive it.
  const quill::office::ReadLimits limits = quill::fuzz::FuzzLimits();
  quill::office::internal::OdfTextCollector collector(limits);
  std::size_t done = 0;
  bool going = true;
  while (going) {
    const std::size_t n = std::min(piece, size - done);
    const bool last = done + n == size;
    going =
        collector.Feed(reinterpret_cast<const char*>(data) + done, n, last) &&
        !last;
    done += n;
  }
  const std::string text = collector.TakeText();
  if (text.size() > limits.max_text_bytes) {
    quill::fuzz::Broken("text past the limit");
  }
  return 0;
}
