// An office suite whose documents are texts in a map, recording every call
// made to it, in order. It can also be out of reach, either failing to
// create its service manager or handing back none.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "office/suite.h"
#include "platform/error.h"

namespace quill::testing {

class FakeOfficeSuite : public office::OfficeSuite {
 public:
  enum class Reach { kManager, kNull, kThrows };

  explicit FakeOfficeSuite(Reach reach = Reach::kManager) : reach(reach) {}

  // Documents by URL; a URL not in the map fails to load with this text.
  std::map<std::string, std::string> documents;
  std::string load_failure = "General input/output error";
  Reach reach;
  std::vector<std::string> calls;
  std::string asked;  // the class name last asked for

  std::shared_ptr<office::ServiceManager> CreateServiceManager(
      const std::string& class_name) override {
    calls.push_back("CreateServiceManager " + class_name);
    asked = class_name;
    if (reach == Reach::kThrows) Raise(kErrCannotCreateObject);
    if (reach == Reach::kNull) return nullptr;
    return std::make_shared<Manager>(this);
  }

 private:
  struct Text : office::TextRange {
    Text(FakeOfficeSuite* s, std::string t) : suite(s), text(std::move(t)) {}
    std::string getString() override {
      suite->calls.push_back("getString");
      return text;
    }
    FakeOfficeSuite* suite;
    std::string text;
  };
  struct Doc : office::Document {
    Doc(FakeOfficeSuite* s, std::string t) : suite(s), text(std::move(t)) {}
    std::shared_ptr<office::TextRange> getText() override {
      suite->calls.push_back("getText");
      return std::make_shared<Text>(suite, text);
    }
    void close(bool deliver) override {
      suite->calls.push_back(std::string("close ") +
                             (deliver ? "true" : "false"));
    }
    FakeOfficeSuite* suite;
    std::string text;
  };
  struct Desk : office::Desktop {
    explicit Desk(FakeOfficeSuite* s) : suite(s) {}
    std::shared_ptr<office::Document> loadComponentFromURL(
        const std::string& url, const std::string& frame, std::int16_t flags,
        const std::vector<office::PropertyValue>& args) override {
      std::string call = "loadComponentFromURL " + url + " " + frame + " " +
                         std::to_string(flags);
      for (const auto& a : args) {
        call += " " + a.Name + "=";
        if (auto* b = std::get_if<bool>(&a.Value))
          call += *b ? "true" : "false";
      }
      suite->calls.push_back(call);
      auto it = suite->documents.find(url);
      if (it == suite->documents.end())
        throw Error(kErrAutomation, suite->load_failure);
      return std::make_shared<Doc>(suite, it->second);
    }
    FakeOfficeSuite* suite;
  };
  struct Manager : office::ServiceManager {
    explicit Manager(FakeOfficeSuite* s) : suite(s) {}
    std::shared_ptr<office::Desktop> createInstance(
        const std::string& name) override {
      suite->calls.push_back("createInstance " + name);
      return std::make_shared<Desk>(suite);
    }
    office::PropertyValue Bridge_GetStruct(const std::string& name) override {
      suite->calls.push_back("Bridge_GetStruct " + name);
      return {};
    }
    FakeOfficeSuite* suite;
  };
};

using FakeSuite = FakeOfficeSuite;

}  // namespace quill::testing
