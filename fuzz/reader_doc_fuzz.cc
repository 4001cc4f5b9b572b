// The Word binary reader: an OLE2 compound file or a Word for Windows 2
// document as a whole, or else the WordDocument and table streams directly
// (the first four bytes give the length of the WordDocument stream), which
// reaches the text code without the container on every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "office/document_reader.h"
#include "office/reader_doc.h"

namespace {

void Check(const quill::office::ReadResult& result) {
  bool ok = result.status == quill::office::ReadStatus::kOk;
  if (ok != result.description.empty()) std::abort();
  if (!ok && !result.text.empty()) std::abort();
}

}  // namespace

// libgsf 1.14.50 leaks the directory entries of some malformed containers
// inside gsf_infile_msole_new (glib allocations, as the fast unwinder sees
// them); that is the library's, not ours to report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quill::office::ReadLimits limits;
  limits.max_file_bytes = 8 << 20;
  limits.max_part_bytes = 8 << 20;
  limits.max_text_bytes = 1 << 20;
  if (quill::office::IsWordBinary(bytes)) {
    Check(quill::office::ReadDocumentBytes(bytes, limits));
    return 0;
  }
  if (size < 4) return -1;
  std::size_t main_size = (data[0] | data[1] << 8 | data[2] << 16 |
                           static_cast<std::size_t>(data[3]) << 24) %
                          (size - 3);
  std::string_view main = bytes.substr(4, main_size);
  std::string_view table = bytes.substr(4 + main_size);
  Check(quill::office::internal::WordStreamsToText(main, table, table, limits));
  return 0;
}
