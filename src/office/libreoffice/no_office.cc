// The LibreOffice back end of a build made without LibreOffice's SDK: the
// office is never available, and every read says so.
#include "office/libreoffice/libreoffice.h"

namespace quill::office {

class OpenDocument {};

class LibreOffice::Impl {
 public:
  std::function<void()> serve;
};

bool LibreOfficeBuilt() { return false; }
bool LibreOfficeInstalled() { return false; }

LibreOffice::LibreOffice(LibreOfficeOptions options)
    : impl_(std::make_unique<Impl>()) {}
LibreOffice::~LibreOffice() = default;

ReadResult LibreOffice::Open(const std::string& url,
                             std::shared_ptr<OpenDocument>& doc) {
  doc.reset();
  return {ReadStatus::kUnsupported, "",
          "This program was built without LibreOffice support."};
}

void LibreOffice::Close(std::shared_ptr<OpenDocument>& doc) { doc.reset(); }

ReadResult LibreOffice::Read(const std::string& path) {
  std::shared_ptr<OpenDocument> doc;
  return Open(path, doc);
}

int LibreOffice::ProcessId() const { return 0; }
int LibreOffice::Starts() const { return 0; }
void LibreOffice::SetServe(std::function<void()> serve) {
  impl_->serve = std::move(serve);
}

void StopAllOffices() {}

}  // namespace quill::office
