/*
 * Runs the office-suite calls for one document in the order they depend on one another: service
 * manager, desktop, hidden load, text, pause, close. Each step runs under the Trap with its own
 * number, so an error thrown by that step is reported against that number and the next step still
 * runs. When a failed step left an object empty, the steps that need it fail through Require
 * instead of dereferencing null.
 */
#include "office/writer.h"

#include <memory>
#include <vector>

#include "model/error_report.h"
#include "model/wait_seconds.h"
#include "office/file_url.h"
#include "platform/error.h"

namespace quill {
namespace {

constexpr char kServiceManagerClass[] = "com.sun.star.ServiceManager";

// A step that needs an object a failed step did not give fails as well.
template <class T>
T& Require(const std::shared_ptr<T>& object) {
  // An empty pointer raises kErrObjectNotSet, which the trap reports like any other step failure.
  if (!object) Raise(kErrObjectNotSet);
  return *object;
}

office::OfficeSuite& RequireSuite(Form1& form) {
  if (form.suite == nullptr) Raise(kErrCannotCreateObject);
  return *form.suite;
}

}  // namespace

std::string DocumentUrl(const std::string& path) {
  return office::FileUrlFromPath(path);
}

office::PropertyValue MakePropertyValue(
    office::OfficeSuite& suite, const std::string& name,
    decltype(office::PropertyValue::Value) value) {
  // Each property gets a service manager of its own; if none can be made, the property fails with
  // it.
  auto manager = suite.CreateServiceManager(kServiceManagerClass);
  office::PropertyValue property =
      Require(manager).Bridge_GetStruct("com.sun.star.beans.PropertyValue");
  property.Name = name;
  property.Value = std::move(value);
  return property;
}

std::string ReturnDocumentString(Form1& form, const std::string& path) {
  Trap trap(form.host.errors, ErrorLocation("Writer", "ReturnDocumentString"));
  std::shared_ptr<office::ServiceManager> manager;
  std::shared_ptr<office::Desktop> desktop;
  std::shared_ptr<office::Document> document;
  std::string text;

  // Steps 100 to 110, in even numbers, identify the failing call in the error report.
  trap.Run(100, [&] {
    manager = RequireSuite(form).CreateServiceManager(kServiceManagerClass);
  });
  trap.Run(102, [&] {
    desktop = Require(manager).createInstance("com.sun.star.frame.Desktop");
  });
  trap.Run(104, [&] {
    std::vector<office::PropertyValue> args{
        MakePropertyValue(RequireSuite(form), "Hidden", true)};
    document = Require(desktop).loadComponentFromURL(DocumentUrl(path),
                                                     "_hidden", 0, args);
  });
  trap.Run(106,
           [&] { text = Require(Require(document).getText()).getString(); });
  // The pause comes before close, so the document stays loaded for pause_seconds; it still runs
  // when an earlier step failed.
  trap.Run(108, [&] { WaitSeconds(form, form.pause_seconds); });
  trap.Run(110, [&] { Require(document).close(false); });
  // Stays empty unless step 106 completed.
  return text;
}

}  // namespace quill
