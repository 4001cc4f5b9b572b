// Where a document's text comes from: the built-in reader, the office suite,
// or the built-in reader first and the suite for what it does not read.
// Every front end reads through a TextSource; a parallel run makes one per
// worker, since a source may hold an office process of its own (started on
// its first document, ended with the source).
#pragma once

#include <memory>
#include <string>

#include "office/document_reader.h"
#include "office/suite.h"

namespace quill::office {

enum class OfficeChoice {
  kAuto,         // built-in reader for what it reads, the suite for the rest
  kBuiltin,      // never start the suite
  kLibreOffice,  // every document through the suite
};

struct TextSourceOptions {
  OfficeChoice office = OfficeChoice::kAuto;
  double office_timeout_seconds = 60;  // one document's limit in the suite
  ReadLimits limits;
};

class TextSource {
 public:
  virtual ~TextSource() = default;
  // The text in the suite's Windows form, or a failure with one line saying
  // why. Never throws.
  virtual ReadResult Read(const std::string& path) = 0;
};

std::unique_ptr<TextSource> MakeTextSource(const TextSourceOptions& options);

// The same choice for the window, which reads through the suite's calls:
// kBuiltin the built-in suite; kLibreOffice LibreOffice for every document
// (unreachable, so the start-up check ends the program, when it is not
// installed); kAuto the built-in reader first and LibreOffice for the rest.
std::unique_ptr<OfficeSuite> MakeOfficeSuite(const TextSourceOptions& options);

// Whether LibreOffice can be used here (built in and installed).
bool LibreOfficeAvailable();

// Parses "auto", "builtin" or "libreoffice".
bool ParseOfficeChoice(const std::string& name, OfficeChoice& choice);

}  // namespace quill::office
