// The embedded office-suite back end: answers the suite's calls with the
// built-in Writer-family reader. Always present, so the suite is always
// reachable through it.
#pragma once

#include "office/document_reader.h"
#include "office/file_url.h"
#include "office/suite.h"

namespace quill::office {

class BuiltinOfficeSuite : public OfficeSuite {
 public:
  explicit BuiltinOfficeSuite(ReadLimits limits = {}) : limits_(limits) {}
  std::shared_ptr<ServiceManager> CreateServiceManager(
      const std::string& class_name) override;

 private:
  ReadLimits limits_;
};

}  // namespace quill::office
