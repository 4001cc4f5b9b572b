/*
 * Answers the suite's automation calls with the built-in reader. CreateServiceManager gives a
 * manager, whose createInstance gives a desktop, whose loadComponentFromURL reads the file into a
 * document. The ReadLimits are copied down this chain. Each step accepts only one service or class
 * name and throws otherwise.
 */
#include "office/builtin_suite.h"

#include "platform/error.h"

namespace quill::office {
namespace {

class StoredText : public TextRange {
 public:
  explicit StoredText(std::string text) : text_(std::move(text)) {}
  std::string getString() override { return text_; }

 private:
  std::string text_;
};

class ReadDocument : public Document {
 public:
  explicit ReadDocument(std::string text)
      : text_(std::make_shared<StoredText>(std::move(text))) {}
  // Returns the same shared text range on each call until close is called, then throws.
  std::shared_ptr<TextRange> getText() override {
    if (closed_) throw Error(kErrAutomation, "The document has been closed");
    return text_;
  }
  void close(bool) override { closed_ = true; }

 private:
  std::shared_ptr<StoredText> text_;
  bool closed_ = false;
};

class BuiltinDesktop : public Desktop {
 public:
  explicit BuiltinDesktop(ReadLimits limits) : limits_(limits) {}
  // The target frame, search flags and arguments are ignored; only the URL decides what is read.
  std::shared_ptr<Document> loadComponentFromURL(
      const std::string& url, const std::string& target_frame,
      std::int16_t search_flags,
      const std::vector<PropertyValue>& args) override {
    std::string path = PathFromFileUrl(url);
    ReadResult result = ReadDocumentText(path, limits_);
    // Any read failure becomes a kErrAutomation error carrying the reader's description.
    if (!result) throw Error(kErrAutomation, result.description);
    return std::make_shared<ReadDocument>(std::move(result.text));
  }

 private:
  ReadLimits limits_;
};

class BuiltinServiceManager : public ServiceManager {
 public:
  explicit BuiltinServiceManager(ReadLimits limits) : limits_(limits) {}
  std::shared_ptr<Desktop> createInstance(const std::string& service) override {
    if (service != "com.sun.star.frame.Desktop") {
      throw Error(kErrAutomation, "Unknown service: " + service);
    }
    return std::make_shared<BuiltinDesktop>(limits_);
  }
  PropertyValue Bridge_GetStruct(const std::string& type_name) override {
    if (type_name != "com.sun.star.beans.PropertyValue") {
      throw Error(kErrAutomation, "Unknown struct: " + type_name);
    }
    // Only the type name is checked; the struct comes back default-initialised.
    return {};
  }

 private:
  ReadLimits limits_;
};

}  // namespace

std::shared_ptr<ServiceManager> BuiltinOfficeSuite::CreateServiceManager(
    const std::string& class_name) {
  if (class_name != "com.sun.star.ServiceManager")
    Raise(kErrCannotCreateObject);
  return std::make_shared<BuiltinServiceManager>(limits_);
}

}  // namespace quill::office
