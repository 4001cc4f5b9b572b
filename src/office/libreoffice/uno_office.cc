// The LibreOffice back end over the C++ UNO API: a private office process
// reached through a named pipe.
//
// Threads: every UNO call and every start, stop and reap of the office runs
// on one worker thread per LibreOffice object (the office is its child, and
// dies with that thread through PR_SET_PDEATHSIG). The calling thread hands
// it one job at a time and waits, serving the window's message loop if asked
// and acting as the watchdog: past the limit it kills the office's process
// group, which makes the blocked call return at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/BrokenPackageRequest.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>
#include <thread>
#include <vector>

#include "office/file_url.h"
#include "office/libreoffice/libreoffice.h"

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace quill::office {
namespace {

constexpr char kProgramFolder[] = QUILL_LIBREOFFICE_PROGRAM;

std::string ToUtf8(const OUString& text) {
  const rtl::OString utf8 = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(utf8.getStr(), utf8.getLength());
}

OUString FromUtf8(const std::string& text) {
  return OUString(text.data(), static_cast<sal_Int32>(text.size()),
                  RTL_TEXTENCODING_UTF8);
}

double SteadySeconds() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ReadResult Failure(ReadStatus status, std::string description) {
  return {status, "", std::move(description)};
}

// Offices alive in this process, so that a signal or exit() can end them.
struct Running {
  pid_t pid = 0;
  std::string profile;
};
std::mutex& RegistryMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::map<const void*, Running>& Registry() {
  static auto* registry = new std::map<const void*, Running>;
  return *registry;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// Private folders left by a run of this program that ended without its
// clean-up (a crash): their owner, named in the folder, is gone.
void RemoveStaleFolders() {
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(TempFolder(), ec)) {
    std::string name = entry.path().filename().string();
    constexpr std::string_view kPrefix = "quillharrow-office-";
    if (name.rfind(kPrefix, 0) != 0) continue;
    name.erase(0, kPrefix.size());
    if (name.rfind("seed-", 0) == 0) name.erase(0, 5);
    char* end = nullptr;
    const long owner = std::strtol(name.c_str(), &end, 10);
    if (owner <= 0 || end == name.c_str() || *end != '-') continue;
    if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// A profile the office has set up (it does that on its first start, then
// ends asking to be started again), kept so that later offices of this run
// start from a copy and once only. Removed by StopAllOffices.
std::string& SeedProfile() {
  static auto* seed = new std::string;
  return *seed;
}

void KeepSeedProfile(const std::string& profile) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (!SeedProfile().empty()) return;
  std::string pattern = TempFolder() + "/quillharrow-office-seed-" +
                        std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return;
  std::error_code ec;
  std::filesystem::copy(profile, pattern + "/profile",
                        std::filesystem::copy_options::recursive, ec);
  if (ec) {
    std::filesystem::remove_all(pattern, ec);
    return;
  }
  SeedProfile() = pattern;
}

void CopySeedProfile(const std::string& profile) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (SeedProfile().empty()) return;
  std::error_code ec;
  std::filesystem::copy(SeedProfile() + "/profile", profile,
                        std::filesystem::copy_options::recursive, ec);
  // A partial copy is no worse than none: the office completes it.
}

// This process's own UNO context, made once; it is never torn down, as the
// UNO libraries' own exit handling expects.
Reference<css::uno::XComponentContext> LocalContext() {
  static std::once_flag once;
  static Reference<css::uno::XComponentContext>* context = nullptr;
  std::call_once(once, [] {
    rtl::Bootstrap::set("URE_BOOTSTRAP",
                        FromUtf8(std::string("vnd.sun.star.pathname:") +
                                 kProgramFolder + "/fundamentalrc"));
    context = new Reference<css::uno::XComponentContext>(
        cppu::defaultBootstrap_InitialComponentContext());
  });
  return *context;
}

// Refuses every question the office asks while loading (password, repair,
// filter options) and remembers what was asked, so that the caller can say
// why the load failed.
class RefusingHandler
    : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
 public:
  void SAL_CALL
  handle(const Reference<css::task::XInteractionRequest>& request) override {
    const Any what = request->getRequest();
    if (what.isExtractableTo(
            cppu::UnoType<css::task::PasswordRequest>::get())) {
      password_asked = true;
    }
    if (what.isExtractableTo(
            cppu::UnoType<css::document::BrokenPackageRequest>::get())) {
      repair_offered = true;
    }
    css::task::ErrorCodeRequest code;
    if (what >>= code) error_code = code.ErrCode;
    const auto continuations = request->getContinuations();
    for (const auto& continuation : continuations) {
      Reference<css::task::XInteractionAbort> abort(continuation, UNO_QUERY);
      if (abort.is()) {
        abort->select();
        return;
      }
    }
    for (const auto& continuation : continuations) {
      Reference<css::task::XInteractionDisapprove> no(continuation, UNO_QUERY);
      if (no.is()) {
        no->select();
        return;
      }
    }
  }

  std::atomic<bool> password_asked{false};
  std::atomic<bool> repair_offered{false};
  std::atomic<sal_Int32> error_code{0};
};

css::beans::PropertyValue Property(const char* name, const Any& value) {
  css::beans::PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

// The text as getString gives it, with line breaks told apart from
// paragraph ends: each manual line break is first replaced by a private-use
// character the document does not hold, then the two are mapped to the
// Windows form.
std::string TakeWindowsText(const Reference<css::lang::XComponent>& document) {
  Reference<css::text::XTextDocument> text_document(document, UNO_QUERY);
  // Otherwise the replacements below are recorded as changes and the
  // deleted breaks stay in the text.
  Reference<css::beans::XPropertySet> settings(document, UNO_QUERY);
  if (settings.is()) {
    try {
      settings->setPropertyValue("RecordChanges", Any(false));
    } catch (const css::uno::RuntimeException&) {
      throw;
    } catch (const css::uno::Exception&) {
    }
  }
  Reference<css::util::XReplaceable> replaceable(document, UNO_QUERY);
  if (replaceable.is()) {
    auto replace_all = [&](const OUString& search, const OUString& with) {
      Reference<css::util::XReplaceDescriptor> descriptor =
          replaceable->createReplaceDescriptor();
      descriptor->setSearchString(search);
      descriptor->setReplaceString(with);
      Reference<css::beans::XPropertySet>(descriptor, UNO_QUERY_THROW)
          ->setPropertyValue("SearchRegularExpression", Any(true));
      replaceable->replaceAll(
          Reference<css::util::XSearchDescriptor>(descriptor, UNO_QUERY_THROW));
    };
    // A lone surrogate cannot cross the bridge: the connection would drop.
    const sal_Unicode replacement = 0xFFFD;
    replace_all("[\\uD800-\\uDFFF]", OUString(&replacement, 1));

    sal_Unicode marker = 0xE000;
    for (; marker < 0xF8FF; ++marker) {
      Reference<css::util::XSearchDescriptor> probe =
          replaceable->createSearchDescriptor();
      probe->setSearchString(OUString(&marker, 1));
      if (!replaceable->findFirst(probe).is()) break;
    }
    if (marker < 0xF8FF) {
      replace_all("\\n", OUString(&marker, 1));
      const std::string raw = ToUtf8(text_document->getText()->getString());
      const std::string marker_utf8 = ToUtf8(OUString(&marker, 1));
      std::string text;
      text.reserve(raw.size() + raw.size() / 16);
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n') {
          text += "\r\n";
        } else if (raw.compare(i, marker_utf8.size(), marker_utf8) == 0) {
          text += '\n';
          i += marker_utf8.size() - 1;
        } else {
          text += raw[i];
        }
      }
      return text;
    }
  }
  // No way to tell the two apart: every break becomes a paragraph end.
  std::string raw = ToUtf8(text_document->getText()->getString());
  std::string text;
  for (char c : raw) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

}  // namespace

class OpenDocument {
 public:
  Reference<css::lang::XComponent> component;
  int generation = 0;  // the office start it belongs to
};

class LibreOffice::Impl {
 public:
  explicit Impl(LibreOfficeOptions options) : options_(std::move(options)) {
    if (!options_.now) options_.now = SteadySeconds;
    static std::once_flag once;
    std::call_once(once, [] {
      std::atexit(StopAllOffices);
      RemoveStaleFolders();
    });
    worker_ = std::thread([this] { WorkerLoop(); });
  }

  ~Impl() {
    // Whatever `serve` served may be gone by now.
    options_.serve = nullptr;
    Run([this] { Stop(); }, 15);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    job_ready_.notify_all();
    worker_.join();
    if (!profile_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(profile_, ec);
    }
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(this);
  }

  ReadResult Open(const std::string& url, std::shared_ptr<OpenDocument>& doc) {
    doc.reset();
    if (busy_) {
      return Failure(ReadStatus::kUnreadable,
                     "LibreOffice is still busy with another document.");
    }
    busy_ = true;
    struct Clear {
      bool& flag;
      ~Clear() { flag = false; }
    } clear{busy_};

    if (ReadResult missing = CheckFile(url); !missing) return missing;
    const double start_limit = std::max(options_.timeout_seconds, 30.0);
    for (int attempt = 0; attempt < 2; ++attempt) {
      bool office_died = false;
      bool starting = true;
      ReadResult result;
      // One job: start the office if need be, then the document, each
      // under its own limit.
      const bool finished = Run(
          [&] {
            result = StartIfNeeded();
            if (!result) return;
            starting = false;
            ExtendDeadline(options_.timeout_seconds);
            result = LoadAndTake(url, doc, office_died);
          },
          start_limit);
      if (!finished) {
        doc.reset();
        Run([this] { Discard(); }, 30);
        if (starting) {
          return Failure(
              ReadStatus::kUnreadable,
              "LibreOffice did not start within " + Seconds(start_limit) + ".");
        }
        return Failure(ReadStatus::kTooLarge,
                       "LibreOffice took longer than " +
                           Seconds(options_.timeout_seconds) +
                           " over this document; it was abandoned and "
                           "LibreOffice restarted.");
      }
      if (!office_died) return result;
    }
    return Failure(ReadStatus::kUnreadable,
                   "LibreOffice stopped working while reading this document, "
                   "twice.");
  }

  void Close(std::shared_ptr<OpenDocument>& doc) {
    if (!doc || busy_) {
      doc.reset();
      return;
    }
    busy_ = true;
    std::shared_ptr<OpenDocument> closing = std::move(doc);
    Run(
        [&] {
          if (closing->generation == generation_) CloseComponent(*closing);
          closing.reset();
        },
        options_.timeout_seconds);
    busy_ = false;
  }

  int ProcessId() {
    std::lock_guard<std::mutex> lock(pid_mutex_);
    return pid_;
  }
  int Starts() const { return starts_; }
  void SetServe(std::function<void()> serve) {
    options_.serve = std::move(serve);
  }

 private:
  static std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g seconds", seconds);
    return text;
  }

  // A missing file or a folder is told apart without asking the office,
  // whose answer ("type detection failed") would not say which.
  static ReadResult CheckFile(const std::string& url) {
    std::string path;
    try {
      path = PathFromFileUrl(url);
    } catch (const std::exception& e) {
      return Failure(ReadStatus::kNotFound, e.what());
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      return Failure(
          errno == ENOENT || errno == ENOTDIR ? ReadStatus::kNotFound
                                              : ReadStatus::kUnreadable,
          errno == ENOENT || errno == ENOTDIR ? "The file does not exist."
                                              : "The file cannot be read.");
    }
    if (!S_ISREG(info.st_mode)) {
      return Failure(ReadStatus::kNotAFile, "This is not a regular file.");
    }
    if (::access(path.c_str(), R_OK) != 0) {
      return Failure(ReadStatus::kUnreadable, "The file cannot be read.");
    }
    return {};
  }

  // --- the calling thread ------------------------------------------------

  // Runs `job` on the worker and waits for it. False when it ran past
  // `limit` seconds: the office was killed, and the job has ended since.
  bool Run(std::function<void()> job, double limit) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = std::move(job);
      done_ = false;
    }
    job_ready_.notify_all();
    deadline_ = options_.now() + limit;
    bool killed = false;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        job_done_.wait_for(lock,
                           std::chrono::milliseconds(options_.serve ? 5 : 50),
                           [this] { return done_; });
        if (done_) return !killed;
      }
      if (options_.serve) options_.serve();
      if (!killed && options_.now() > deadline_) {
        KillOffice();
        killed = true;
      }
    }
  }

  void KillOffice() {
    std::lock_guard<std::mutex> lock(pid_mutex_);
    if (pid_ > 0) ::kill(-pid_, SIGKILL);
  }

  // From the worker: the running job gets `seconds` more from now.
  void ExtendDeadline(double seconds) { deadline_ = options_.now() + seconds; }

  // --- the worker thread -------------------------------------------------

  void WorkerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      job_ready_.wait(lock, [this] { return job_ || quit_; });
      if (!job_) return;
      std::function<void()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      try {
        job();
      } catch (...) {
      }
      job = nullptr;
      lock.lock();
      done_ = true;
      job_done_.notify_all();
    }
  }

  bool Alive() {
    std::lock_guard<std::mutex> lock(pid_mutex_);
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    // It is gone and reaped: forget it.
    pid_ = 0;
    Remember();
    return false;
  }

  ReadResult StartIfNeeded() {
    if (desktop_.is() && Alive() &&
        documents_since_start_ < options_.restart_every) {
      return {};
    }
    if (desktop_.is() && Alive()) {
      Stop();
    } else {
      Discard();
    }
    try {
      Start();
      return {};
    } catch (const css::uno::Exception& e) {
      Discard();
      return Failure(ReadStatus::kUnreadable,
                     "LibreOffice could not be started: " + ToUtf8(e.Message));
    } catch (const std::exception& e) {
      Discard();
      return Failure(
          ReadStatus::kUnreadable,
          std::string("LibreOffice could not be started: ") + e.what());
    }
  }

  void Start() {
    if (profile_.empty()) {
      std::string pattern = TempFolder() + "/quillharrow-office-" +
                            std::to_string(::getpid()) + "-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a profile folder");
      }
      profile_ = pattern;
      CopySeedProfile(profile_ + "/profile");
    }
    static std::atomic<int> counter{0};
    const std::string pipe = "quillharrow-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++counter);
    // A fresh profile makes the office set it up and end with status 81,
    // asking to be started again.
    for (int attempt = 0;; ++attempt) {
      Spawn(pipe);
      ++starts_;
      Reference<css::uno::XComponentContext> local = LocalContext();
      Reference<css::bridge::XUnoUrlResolver> resolver =
          css::bridge::UnoUrlResolver::create(local);
      const OUString address = FromUtf8("uno:pipe,name=" + pipe +
                                        ";urp;StarOffice.ComponentContext");
      for (;;) {
        int status = 0;
        pid_t ended = 0;
        {
          std::lock_guard<std::mutex> lock(pid_mutex_);
          ended = pid_ > 0 ? ::waitpid(pid_, &status, WNOHANG) : -1;
          if (ended != 0) {
            pid_ = 0;
            Remember();
          }
        }
        if (ended != 0) {
          if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 81 &&
              attempt == 0) {
            KeepSeedProfile(profile_ + "/profile");
            break;
          }
          throw std::runtime_error(ended > 0 && WIFEXITED(status)
                                       ? "it ended with status " +
                                             std::to_string(WEXITSTATUS(status))
                                       : std::string("it was stopped"));
        }
        try {
          Reference<css::uno::XComponentContext> remote(
              resolver->resolve(address), UNO_QUERY_THROW);
          desktop_ = css::frame::Desktop::create(remote);
          ++generation_;
          documents_since_start_ = 0;
          return;
        } catch (const css::connection::NoConnectException&) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    }
  }

  void Spawn(const std::string& pipe) {
    const std::string program = std::string(kProgramFolder) + "/soffice.bin";
    std::vector<std::string> args = {
        program,
        "--headless",
        "--invisible",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
        "-env:UserInstallation=" + FileUrlFromPath(profile_ + "/profile"),
        "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext",
    };
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The office's own temporary files go into the private folder too, so
    // that removing it leaves nothing behind even after a kill.
    std::string tmp = "TMPDIR=" + profile_ + "/tmp";
    std::filesystem::create_directories(profile_ + "/tmp");
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "TMPDIR=", 7) != 0) envp.push_back(*entry);
    }
    envp.push_back(tmp.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    std::lock_guard<std::mutex> lock(pid_mutex_);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start a process");
    if (pid == 0) {
      // Only async-signal-safe calls from here to exec.
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::setpgid(pid, pid);
    pid_ = pid;
    Remember();
  }

  // Records the running office for StopAllOffices; pid_mutex_ is held.
  void Remember() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[this] = Running{pid_, profile_};
  }

  // Ends the office politely, then surely.
  void Stop() {
    if (desktop_.is()) {
      try {
        desktop_->terminate();
      } catch (...) {
      }
    }
    for (int i = 0; i < 250 && Alive(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Discard();
  }

  // Forgets the office after killing what is left of it.
  void Discard() {
    desktop_.clear();
    std::lock_guard<std::mutex> lock(pid_mutex_);
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
      Remember();
    }
  }

  // After a failed call: whether the office has gone (a disposed bridge, or
  // no process), in which case it is forgotten.
  bool DeadAfter(bool disposed) {
    if (disposed || !Alive()) {
      Discard();
      return true;
    }
    return false;
  }

  ReadResult LoadAndTake(const std::string& url,
                         std::shared_ptr<OpenDocument>& doc,
                         bool& office_died) {
    rtl::Reference<RefusingHandler> handler(new RefusingHandler);
    Reference<css::lang::XComponent> component;
    try {
      ++documents_since_start_;
      css::uno::Sequence<css::beans::PropertyValue> args(5);
      args[0] = Property("Hidden", Any(true));
      args[1] = Property("ReadOnly", Any(true));
      args[2] = Property("MacroExecutionMode",
                         Any(css::document::MacroExecMode::NEVER_EXECUTE));
      args[3] = Property("UpdateDocMode",
                         Any(css::document::UpdateDocMode::NO_UPDATE));
      args[4] = Property(
          "InteractionHandler",
          Any(Reference<css::task::XInteractionHandler>(handler.get())));
      component =
          desktop_->loadComponentFromURL(FromUtf8(url), "_hidden", 0, args);
    } catch (const css::lang::IllegalArgumentException&) {
      return Failure(ReadStatus::kNotADocument,
                     "LibreOffice does not recognise this file as a "
                     "document.");
    } catch (const css::lang::DisposedException&) {
      DeadAfter(true);
      office_died = true;
      return Failure(ReadStatus::kUnreadable,
                     "LibreOffice stopped working while loading this "
                     "document.");
    } catch (const css::uno::Exception& e) {
      if (DeadAfter(false)) {
        office_died = true;
        return Failure(ReadStatus::kUnreadable,
                       "LibreOffice stopped working while loading this "
                       "document.");
      }
      return Failure(
          ReadStatus::kCorrupt,
          "LibreOffice could not load the document: " + ToUtf8(e.Message));
    }
    if (!component.is()) {
      if (handler->password_asked) {
        return Failure(ReadStatus::kEncrypted,
                       "The document is password-protected.");
      }
      // LibreOffice offers to repair whatever its type detection cannot
      // place, documents or not, so the two cannot be told apart here.
      if (handler->repair_offered || handler->error_code == 0) {
        return Failure(ReadStatus::kNotADocument,
                       "LibreOffice cannot open this file: it is damaged, or "
                       "not a document LibreOffice reads.");
      }
      char code[32];
      std::snprintf(code, sizeof code, "0x%X",
                    static_cast<unsigned>(handler->error_code));
      return Failure(ReadStatus::kCorrupt,
                     std::string("LibreOffice could not load the document; "
                                 "it may be damaged (error ") +
                         code + ").");
    }
    auto opened = std::make_shared<OpenDocument>();
    opened->component = component;
    opened->generation = generation_;
    try {
      if (!Reference<css::text::XTextDocument>(component, UNO_QUERY).is()) {
        CloseComponent(*opened);
        return Failure(ReadStatus::kUnsupported,
                       "This is not a text document (LibreOffice opened it "
                       "as another kind).");
      }
      std::string text = TakeWindowsText(component);
      doc = std::move(opened);
      return {ReadStatus::kOk, std::move(text), ""};
    } catch (const css::lang::DisposedException&) {
      DeadAfter(true);
      office_died = true;
      return Failure(ReadStatus::kUnreadable,
                     "LibreOffice stopped working while reading this "
                     "document.");
    } catch (const css::uno::Exception& e) {
      if (DeadAfter(false)) {
        office_died = true;
        return Failure(ReadStatus::kUnreadable,
                       "LibreOffice stopped working while reading this "
                       "document.");
      }
      CloseComponent(*opened);
      return Failure(ReadStatus::kCorrupt,
                     "LibreOffice could not read the document's text: " +
                         ToUtf8(e.Message));
    }
  }

  void CloseComponent(OpenDocument& doc) {
    try {
      Reference<css::util::XCloseable> closeable(doc.component, UNO_QUERY);
      if (closeable.is()) {
        closeable->close(true);
      } else if (doc.component.is()) {
        doc.component->dispose();
      }
    } catch (const css::lang::DisposedException&) {
      DeadAfter(true);
    } catch (const css::uno::Exception&) {
      DeadAfter(false);
    }
    doc.component.clear();
  }

  LibreOfficeOptions options_;
  bool busy_ = false;

  std::mutex mutex_;
  std::condition_variable job_ready_;
  std::condition_variable job_done_;
  std::function<void()> job_;
  bool done_ = true;
  bool quit_ = false;
  std::atomic<double> deadline_{0};
  std::thread worker_;

  // Worker-thread state.
  Reference<css::frame::XDesktop2> desktop_;
  int generation_ = 0;
  int documents_since_start_ = 0;
  // The office's private folder: its profile and its temporary files.
  std::string profile_;
  std::atomic<int> starts_{0};

  std::mutex pid_mutex_;
  pid_t pid_ = 0;  // also the process group
};

bool LibreOfficeBuilt() { return true; }

bool LibreOfficeInstalled() {
  // Lets the tests see the program as it is where LibreOffice is missing.
  const char* without = std::getenv("QUILL_WITHOUT_LIBREOFFICE");
  if (without != nullptr && *without != '\0') return false;
  const std::string folder = kProgramFolder;
  return ::access((folder + "/soffice.bin").c_str(), X_OK) == 0 &&
         ::access((folder + "/libswlo.so").c_str(), R_OK) == 0;
}

LibreOffice::LibreOffice(LibreOfficeOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
LibreOffice::~LibreOffice() = default;

ReadResult LibreOffice::Open(const std::string& url,
                             std::shared_ptr<OpenDocument>& doc) {
  return impl_->Open(url, doc);
}

void LibreOffice::Close(std::shared_ptr<OpenDocument>& doc) {
  impl_->Close(doc);
}

ReadResult LibreOffice::Read(const std::string& path) {
  std::shared_ptr<OpenDocument> doc;
  ReadResult result = Open(FileUrlFromPath(path), doc);
  Close(doc);
  return result;
}

int LibreOffice::ProcessId() const { return impl_->ProcessId(); }
int LibreOffice::Starts() const { return impl_->Starts(); }
void LibreOffice::SetServe(std::function<void()> serve) {
  impl_->SetServe(std::move(serve));
}

void StopAllOffices() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (auto& [owner, running] : Registry()) {
    if (running.pid > 0) {
      ::kill(-running.pid, SIGKILL);
      ::waitpid(running.pid, nullptr, 0);
      running.pid = 0;
    }
    if (!running.profile.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(running.profile, ec);
    }
  }
  if (!SeedProfile().empty()) {
    std::error_code ec;
    std::filesystem::remove_all(SeedProfile(), ec);
    SeedProfile().clear();
  }
}

}  // namespace quill::office
