// An office suite that can be reached, or not, for the start-up check.
#pragma once

#include <memory>
#include <string>

#include "office/suite.h"
#include "platform/error.h"

namespace quill::testing {

// Lets a test choose how the suite answers a service-manager request: with `Reach::kThrows` it
// raises kErrCannotCreateObject, with `kNull` it returns null, and by default it returns a private
// manager whose createInstance raises the same error and whose Bridge_GetStruct returns an empty
// PropertyValue.
class FakeSuite : public office::OfficeSuite {
 public:
  enum class Reach { kManager, kNull, kThrows };

  explicit FakeSuite(Reach reach = Reach::kManager) : reach(reach) {}

  std::shared_ptr<office::ServiceManager> CreateServiceManager(
      const std::string& class_name) override {
    // Recorded before `reach` is checked, so `asked` holds the requested class name even when the
    // call raises or returns null.
    asked = class_name;
    if (reach == Reach::kThrows) Raise(kErrCannotCreateObject);
    if (reach == Reach::kNull) return nullptr;
    return std::make_shared<Manager>();
  }

  Reach reach;
  std::string asked;

 private:
  struct Manager : office::ServiceManager {
    std::shared_ptr<office::Desktop> createInstance(
        const std::string&) override {
      Raise(kErrCannotCreateObject);
    }
    office::PropertyValue Bridge_GetStruct(const std::string&) override {
      return {};
    }
  };
};

}  // namespace quill::testing
