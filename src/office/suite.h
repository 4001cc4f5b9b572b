// The office-suite layer: the same calls the tool makes to the suite's
// automation interface (service manager, createInstance, Bridge_GetStruct,
// loadComponentFromURL, Text, getString, close), behind interfaces with two
// possible back ends. The built-in back end (builtin_suite.h) reads the Writer
// family itself and is always present.
//
// Every call may throw quill::Error with the suite's own description.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace quill::office {

// com.sun.star.beans.PropertyValue; the members keep the suite's spelling.
struct PropertyValue {
  std::string Name;
  std::variant<std::monostate, bool, std::int32_t, std::string> Value;
};

class TextRange {
 public:
  virtual ~TextRange() = default;
  virtual std::string getString() = 0;
};

class Document {
 public:
  virtual ~Document() = default;
  virtual std::shared_ptr<TextRange> getText() = 0;
  virtual void close(bool deliver_ownership) = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual std::shared_ptr<Document> loadComponentFromURL(
      const std::string& url, const std::string& target_frame,
      std::int16_t search_flags, const std::vector<PropertyValue>& args) = 0;
};

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // Only "com.sun.star.frame.Desktop" is asked for.
  virtual std::shared_ptr<Desktop> createInstance(
      const std::string& service) = 0;
  virtual PropertyValue Bridge_GetStruct(const std::string& type_name) = 0;
};

// Reaching the suite: "create the object com.sun.star.ServiceManager".
class OfficeSuite {
 public:
  virtual ~OfficeSuite() = default;
  virtual std::shared_ptr<ServiceManager> CreateServiceManager(
      const std::string& class_name) = 0;
  // A suite whose calls take time runs them off the calling thread and
  // calls `serve` over and over meanwhile (the window passes one pass of
  // its message loop). Others ignore it.
  virtual void ServeWhileWaiting(std::function<void()> serve) {}
};

}  // namespace quill::office
