#include "office/text_source.h"

namespace quill::office {
namespace {

class BuiltinTextSource : public TextSource {
 public:
  explicit BuiltinTextSource(const ReadLimits& limits) : limits_(limits) {}
  ReadResult Read(const std::string& path) override {
    return ReadDocumentText(path, limits_);
  }

 private:
  ReadLimits limits_;
};

}  // namespace

std::unique_ptr<TextSource> MakeTextSource(const TextSourceOptions& options) {
  // The office-suite back end plugs in here; until then every choice reads
  // with the built-in reader.
  return std::make_unique<BuiltinTextSource>(options.limits);
}

bool ParseOfficeChoice(const std::string& name, OfficeChoice& choice) {
  if (name == "auto") {
    choice = OfficeChoice::kAuto;
  } else if (name == "builtin") {
    choice = OfficeChoice::kBuiltin;
  } else if (name == "libreoffice") {
    choice = OfficeChoice::kLibreOffice;
  } else {
    return false;
  }
  return true;
}

}  // namespace quill::office
