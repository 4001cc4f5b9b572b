#include "office/document_reader.h"

namespace quill::office {

ReadResult ReadDocumentText(const std::string& path, const ReadLimits& limits) {
  return {ReadStatus::kUnsupported, "", "not yet implemented"};
}

ReadResult ReadDocumentBytes(std::string_view bytes, const ReadLimits& limits) {
  return {ReadStatus::kUnsupported, "", "not yet implemented"};
}

}  // namespace quill::office
