/*
 * Builds, from one OfficeChoice, both the TextSource that front ends read through and the suite
 * that the window drives through automation calls. Wherever the choice allows, the built-in reader
 * runs first. Only a kUnsupported or kNotADocument status sends a document on to LibreOffice, and
 * a missing installation turns that into a failure that says why. RoutedSuite answers the suite's
 * calls by reading each document whole when it is loaded, so getString only hands back held text.
 * The LibreOffice object is made on the first document that needs it and is shared with every
 * RoutedDocument it opens.
 */
#include "office/text_source.h"

#include "office/builtin_suite.h"
#include "office/file_url.h"
#include "office/libreoffice/libreoffice.h"
#include "platform/error.h"

namespace quill::office {
namespace {

ReadResult Failure(ReadStatus status, std::string description) {
  return {status, "", std::move(description)};
}

// What the built-in reader leaves to the suite.
bool NeedsOffice(ReadStatus status) {
  // Any other failing status is final and is returned as it is, without trying the suite.
  return status == ReadStatus::kUnsupported ||
         status == ReadStatus::kNotADocument;
}

std::string WhyNoOffice() {
  // Tells a build without LibreOffice support apart from a build whose office is simply absent, so
  // the message names the right cause.
  return LibreOfficeBuilt() ? "LibreOffice is not installed"
                            : "this program was built without LibreOffice";
}

// For a document the built-in reader leaves to the suite when there is none.
ReadResult NoOfficeFor(const ReadResult& builtin) {
  // The built-in status is kept and only the description changes; e.g. an unrecognised file with
  // no office installed reads "The built-in reader does not recognise this file; LibreOffice is
  // needed to read it, and LibreOffice is not installed."
  return Failure(
      builtin.status,
      (builtin.status == ReadStatus::kNotADocument
           ? "The built-in reader does not recognise this file; LibreOffice "
             "is needed to read it, and "
           : "LibreOffice is needed to read this document, and ") +
          WhyNoOffice() + ".");
}

LibreOfficeOptions OfficeOptions(const TextSourceOptions& options) {
  // Only the timeout is carried over; every other LibreOfficeOptions field keeps its default,
  // including serve, which RoutedSuite sets itself.
  LibreOfficeOptions office;
  office.timeout_seconds = options.office_timeout_seconds;
  return office;
}

class BuiltinTextSource : public TextSource {
 public:
  explicit BuiltinTextSource(const ReadLimits& limits) : limits_(limits) {}
  ReadResult Read(const std::string& path) override {
    return ReadDocumentText(path, limits_);
  }

 private:
  ReadLimits limits_;
};

class OfficeTextSource : public TextSource {
 public:
  explicit OfficeTextSource(const TextSourceOptions& options)
      : office_(OfficeOptions(options)) {}
  ReadResult Read(const std::string& path) override {
    return office_.Read(path);
  }

 private:
  LibreOffice office_;
};

class MissingOfficeTextSource : public TextSource {
 public:
  // Used when kLibreOffice is chosen but not installed, so each Read reports kUnsupported instead
  // of throwing.
  ReadResult Read(const std::string&) override {
    return Failure(ReadStatus::kUnsupported,
                   "LibreOffice was asked for, and " + WhyNoOffice() + ".");
  }
};

// The built-in reader first; the office, started on the first document
// that needs it, for the rest.
class AutoTextSource : public TextSource {
 public:
  explicit AutoTextSource(const TextSourceOptions& options)
      : options_(options) {}
  ReadResult Read(const std::string& path) override {
    ReadResult builtin = ReadDocumentText(path, options_.limits);
    // A success, or a failure the suite would not help with, ends here without touching
    // LibreOffice.
    if (builtin || !NeedsOffice(builtin.status)) return builtin;
    // Checked for each document, before the office is ever created.
    if (!LibreOfficeInstalled()) return NoOfficeFor(builtin);
    // Made once and kept for the source's life, so later documents reuse the same LibreOffice
    // object.
    if (!office_)
      office_ = std::make_unique<LibreOffice>(OfficeOptions(options_));
    return office_->Read(path);
  }

 private:
  TextSourceOptions options_;
  std::unique_ptr<LibreOffice> office_;
};

// --- the suite's calls, routed --------------------------------------------

class HeldText : public TextRange {
 public:
  explicit HeldText(std::string text) : text_(std::move(text)) {}
  // Returns a copy on each call, so every caller gets the same text however earlier callers
  // changed theirs.
  std::string getString() override { return text_; }

 private:
  std::string text_;
};

// A document read whole at load time: by the built-in reader, or by the
// office, which keeps it open until close.
class RoutedDocument : public Document {
 public:
  // For a document from the built-in reader, office and open are both null and the destructor does
  // nothing.
  RoutedDocument(std::string text, std::shared_ptr<LibreOffice> office,
                 std::shared_ptr<OpenDocument> open)
      : text_(std::make_shared<HeldText>(std::move(text))),
        office_(office),
        open_(std::move(open)) {}
  ~RoutedDocument() override {
    if (office_ != nullptr && open_ != nullptr) office_->Close(open_);
  }
  std::shared_ptr<TextRange> getText() override {
    // Once closed, the document refuses its text with an automation error rather than returning
    // what it still holds.
    if (closed_) throw Error(kErrAutomation, "The document has been closed");
    return text_;
  }
  void close(bool) override {
    closed_ = true;
    if (office_ != nullptr) office_->Close(open_);
  }

 private:
  std::shared_ptr<HeldText> text_;
  // Shared, so that a document kept past its suite can still be closed.
  std::shared_ptr<LibreOffice> office_;
  std::shared_ptr<OpenDocument> open_;
  bool closed_ = false;
};

class RoutedSuite : public OfficeSuite {
 public:
  explicit RoutedSuite(const TextSourceOptions& options) : options_(options) {}

  std::shared_ptr<ServiceManager> CreateServiceManager(
      const std::string& class_name) override;

  void ServeWhileWaiting(std::function<void()> serve) override {
    // Stored as well as forwarded, because the LibreOffice object may not exist yet; OfficeLoad
    // hands serve_ to it when it is made.
    serve_ = serve;
    if (office_) office_->SetServe(std::move(serve));
  }

  std::shared_ptr<Document> Load(const std::string& url) {
    // kLibreOffice skips the built-in reader completely.
    if (options_.office == OfficeChoice::kLibreOffice) return OfficeLoad(url);
    ReadResult builtin =
        ReadDocumentText(PathFromFileUrl(url), options_.limits);
    if (builtin) {
      return std::make_shared<RoutedDocument>(std::move(builtin.text), nullptr,
                                              nullptr);
    }
    if (!NeedsOffice(builtin.status)) {
      // Built-in failures surface as automation errors carrying the reader's one-line description.
      throw Error(kErrAutomation, builtin.description);
    }
    if (!LibreOfficeInstalled()) {
      throw Error(kErrAutomation, NoOfficeFor(builtin).description);
    }
    return OfficeLoad(url);
  }

 private:
  std::shared_ptr<Document> OfficeLoad(const std::string& url) {
    if (!office_) {
      LibreOfficeOptions office = OfficeOptions(options_);
      office.serve = serve_;
      office_ = std::make_shared<LibreOffice>(std::move(office));
    }
    std::shared_ptr<OpenDocument> open;
    // Open fills `open` with the office's handle and returns the text at once, so the document is
    // read whole at load time.
    ReadResult read = office_->Open(url, open);
    if (!read) throw Error(kErrAutomation, read.description);
    // The document shares office_, so it can still close its handle after the suite is gone.
    return std::make_shared<RoutedDocument>(std::move(read.text), office_,
                                            std::move(open));
  }

  TextSourceOptions options_;
  std::function<void()> serve_;
  std::shared_ptr<LibreOffice> office_;
};

class RoutedDesktop : public Desktop {
 public:
  // Holds the suite without owning it, so the RoutedSuite that made this desktop has to outlive
  // it.
  explicit RoutedDesktop(RoutedSuite* suite) : suite_(suite) {}
  std::shared_ptr<Document> loadComponentFromURL(
      const std::string& url, const std::string& target_frame,
      std::int16_t search_flags,
      const std::vector<PropertyValue>& args) override {
    // Target frame, search flags and arguments are ignored; only the URL decides what is read.
    return suite_->Load(url);
  }

 private:
  RoutedSuite* suite_;
};

class RoutedServiceManager : public ServiceManager {
 public:
  explicit RoutedServiceManager(RoutedSuite* suite) : suite_(suite) {}
  std::shared_ptr<Desktop> createInstance(const std::string& service) override {
    if (service != "com.sun.star.frame.Desktop") {
      throw Error(kErrAutomation, "Unknown service: " + service);
    }
    return std::make_shared<RoutedDesktop>(suite_);
  }
  PropertyValue Bridge_GetStruct(const std::string& type_name) override {
    if (type_name != "com.sun.star.beans.PropertyValue") {
      throw Error(kErrAutomation, "Unknown struct: " + type_name);
    }
    // An empty PropertyValue, for the caller to fill Name and Value.
    return {};
  }

 private:
  RoutedSuite* suite_;
};

std::shared_ptr<ServiceManager> RoutedSuite::CreateServiceManager(
    const std::string& class_name) {
  if (class_name != "com.sun.star.ServiceManager") {
    // A wrong class name fails the same way as an office that cannot be reached.
    Raise(kErrCannotCreateObject);
  }
  // Only asking for LibreOffice alone makes a missing one unreachable; the
  // office itself starts with the first document it has to read.
  if (options_.office == OfficeChoice::kLibreOffice &&
      !LibreOfficeInstalled()) {
    Raise(kErrCannotCreateObject);
  }
  return std::make_shared<RoutedServiceManager>(this);
}

}  // namespace

std::unique_ptr<TextSource> MakeTextSource(const TextSourceOptions& options) {
  // kAuto, and any value outside the enum, leave the switch and get the auto source.
  switch (options.office) {
    case OfficeChoice::kBuiltin:
      return std::make_unique<BuiltinTextSource>(options.limits);
    case OfficeChoice::kLibreOffice:
      if (!LibreOfficeInstalled()) {
        return std::make_unique<MissingOfficeTextSource>();
      }
      return std::make_unique<OfficeTextSource>(options);
    case OfficeChoice::kAuto:
      break;
  }
  return std::make_unique<AutoTextSource>(options);
}

std::unique_ptr<OfficeSuite> MakeOfficeSuite(const TextSourceOptions& options) {
  // Only kBuiltin gets the built-in suite; kAuto and kLibreOffice both go through RoutedSuite,
  // whose Load and CreateServiceManager act on the choice.
  if (options.office == OfficeChoice::kBuiltin) {
    return std::make_unique<BuiltinOfficeSuite>(options.limits);
  }
  return std::make_unique<RoutedSuite>(options);
}

bool LibreOfficeAvailable() { return LibreOfficeInstalled(); }

bool ParseOfficeChoice(const std::string& name, OfficeChoice& choice) {
  // Matching is exact and case-sensitive; on an unknown name, choice is left unchanged and false
  // is returned.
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
