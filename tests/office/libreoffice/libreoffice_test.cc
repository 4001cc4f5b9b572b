// The LibreOffice back end against the real office. One office serves the
// whole binary (ctest runs it as one test), so its start is paid once; the
// fault tests kill or stop it and check that it comes back.
#include "office/libreoffice/libreoffice.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "extract/extract_email.h"
#include "office/file_url.h"
#include "office/text_source.h"
#include "platform/error.h"
#include "support/cli_runner.h"
#include "support/temp_tree.h"
#include "support/text_files.h"

namespace quill::office {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = QUILL_CORPUS_DIR;
const fs::path kFixtures = fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/office";

// The office's clock: steady time plus what a test adds to fake a hang.
std::atomic<double> clock_offset{0};
double TestNow() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() +
         clock_offset.load();
}

LibreOffice* shared_office = nullptr;

class OfficeEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete shared_office;
    shared_office = nullptr;
  }
};
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

class LibreOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LibreOfficeInstalled()) {
      GTEST_SKIP() << "LibreOffice (libreoffice-writer and its SDK) is not "
                      "installed; `make deps` installs it";
    }
    if (shared_office == nullptr) {
      LibreOfficeOptions options;
      options.now = TestNow;
      shared_office = new LibreOffice(options);
    }
  }
  void TearDown() override {
    if (shared_office != nullptr) shared_office->SetServe(nullptr);
    clock_offset = 0;
  }
  LibreOffice& office() { return *shared_office; }
};

using ::quill::testing::ReadFile;

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// breaks.fodt, as every format made from it must give it.
constexpr char kBreaksText[] =
    "Contacts\r\n"
    "Ada Lovelace\nada@example.org\nLondon\r\n"
    "Alan Turing, alan.turing@example.net\r\n"
    "Note:\noffice@example.com and sales@example.com\r\n"
    "\r\n"
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x80\x93 Ende";

TEST_F(LibreOfficeTest, EveryFormatMadeFromOneSourceGivesTheSameText) {
  for (const char* name :
       {"breaks.odt", "breaks.docx", "breaks.doc", "breaks.rtf"}) {
    SCOPED_TRACE(name);
    ReadResult read = office().Read((kFixtures / name).string());
    ASSERT_TRUE(read) << read.description;
    EXPECT_EQ(read.text, kBreaksText);
  }
  // The built-in reader agrees on its own format.
  EXPECT_EQ(ReadDocumentText((kFixtures / "breaks.odt").string()).text,
            kBreaksText);
}

TEST_F(LibreOfficeTest, NamesWithSpacesHashesPercentsAndAccentsLoad) {
  testing::TempTree tree;
  const std::string path = tree.Path("a b #1 %41 \xC3\xA9t\xC3\xA9.docx");
  fs::copy_file(kFixtures / "breaks.docx", path);
  ReadResult read = office().Read(path);
  ASSERT_TRUE(read) << read.description;
  EXPECT_EQ(read.text, kBreaksText);
}

TEST_F(LibreOfficeTest, FailuresSayWhyAndTheOfficeCarriesOn) {
  testing::TempTree tree;
  struct Case {
    std::string path;
    ReadStatus status;
    std::string says;
  };
  std::vector<Case> cases = {
      {(kFixtures / "password.odt").string(), ReadStatus::kEncrypted,
       "password"},
      {tree.Path("missing.odt"), ReadStatus::kNotFound, "does not exist"},
      {tree.Dir("folder.odt"), ReadStatus::kNotAFile, "not a regular file"},
      {tree.File("zeros.bin", std::string(4096, '\0')),
       ReadStatus::kNotADocument, "not a document"},
  };
  {
    // content.xml's compressed bytes scrambled: a package to repair.
    std::string bytes = ReadFile(kFixtures / "breaks.odt");
    const size_t at = bytes.find("content.xml");
    ASSERT_NE(at, std::string::npos);
    for (size_t i = at + 40; i < at + 80; ++i) bytes[i] ^= 0x55;
    cases.push_back({tree.File("damaged.odt", bytes), ReadStatus::kNotADocument,
                     "damaged"});
  }
  if (fs::is_directory(kCorpus)) {
    cases.push_back({(kCorpus / "odftoolkit/PasswordProtected.odt").string(),
                     ReadStatus::kEncrypted, "password"});
    cases.push_back({(kCorpus / "odfpy/nasty.odt").string(),
                     ReadStatus::kCorrupt, "damaged"});
  }
  const int pid = office().ProcessId();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ReadResult read = office().Read(c.path);
    EXPECT_EQ(read.status, c.status) << read.description;
    EXPECT_NE(read.description.find(c.says), std::string::npos)
        << read.description;
  }
  // None of them cost the office.
  if (pid != 0) {
    EXPECT_EQ(office().ProcessId(), pid);
  }
  EXPECT_TRUE(office().Read((kFixtures / "breaks.rtf").string()));
}

TEST_F(LibreOfficeTest, DocumentsWithCommentsRead) {
  ReadResult read = office().Read((kFixtures / "comment.odt").string());
  ASSERT_TRUE(read) << read.description;
  EXPECT_EQ(read.text, "Write to desk@example.org today.");
}

TEST_F(LibreOfficeTest, LoneSurrogatesDoNotCutTheConnection) {
  testing::TempTree tree;
  // UTF-16 text with a high surrogate that has no low one after it.
  const std::string bytes(
      "\xFF\xFE"
      "A\0\x00\xD8"
      "B\0",
      8);
  const std::string path = tree.File("lone.txt", bytes);
  ReadResult read = office().Read(path);
  ASSERT_TRUE(read) << read.description;
  EXPECT_EQ(read.text,
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_TRUE(office().Read((kFixtures / "breaks.odt").string()));
}

TEST_F(LibreOfficeTest, AnOfficeKilledDuringALoadIsRestartedAndTheLoadRetried) {
  ASSERT_TRUE(office().Read((kFixtures / "breaks.odt").string()));
  const int starts = office().Starts();
  const int pid = office().ProcessId();
  ASSERT_GT(pid, 0);
  bool killed = false;
  office().SetServe([&] {
    if (!killed) {
      killed = true;
      ::kill(pid, SIGKILL);
    }
  });
  ReadResult read = office().Read((kFixtures / "breaks.docx").string());
  EXPECT_TRUE(killed);
  ASSERT_TRUE(read) << read.description;
  EXPECT_EQ(read.text, kBreaksText);
  EXPECT_GT(office().Starts(), starts);
  EXPECT_NE(office().ProcessId(), pid);
}

TEST_F(LibreOfficeTest, AHungLoadIsAbandonedAtTheLimitAndTheOfficeReplaced) {
  ASSERT_TRUE(office().Read((kFixtures / "breaks.odt").string()));
  const int pid = office().ProcessId();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // Every pass of the wait now looks like a second.
  office().SetServe([] { clock_offset = clock_offset + 1; });
  ReadResult read = office().Read((kFixtures / "breaks.doc").string());
  office().SetServe(nullptr);
  EXPECT_EQ(read.status, ReadStatus::kTooLarge);
  EXPECT_NE(read.description.find("longer than 60 seconds"), std::string::npos)
      << read.description;
  // The stopped office is gone, and the next document gets a new one.
  EXPECT_EQ(::kill(pid, 0), -1);
  ReadResult next = office().Read((kFixtures / "breaks.doc").string());
  ASSERT_TRUE(next) << next.description;
  EXPECT_NE(office().ProcessId(), pid);
}

TEST_F(LibreOfficeTest, AFreshOfficeTakesOverAfterSoManyDocuments) {
  LibreOfficeOptions options;
  options.restart_every = 2;
  LibreOffice office(options);
  const std::string path = (kFixtures / "breaks.odt").string();
  ASSERT_TRUE(office.Read(path));
  const int starts = office.Starts();
  const int pid = office.ProcessId();
  ASSERT_TRUE(office.Read(path));
  EXPECT_EQ(office.ProcessId(), pid);
  ASSERT_TRUE(office.Read(path));
  EXPECT_EQ(office.Starts(), starts + 1);
  EXPECT_NE(office.ProcessId(), pid);
  // The one it replaced was ended.
  EXPECT_EQ(::kill(pid, 0), -1);
}

// A parallel run: one source per worker, each with an office of its own.
TEST_F(LibreOfficeTest, SourcesOnSeveralThreadsEachHaveTheirOwnOffice) {
  TextSourceOptions options;
  options.office = OfficeChoice::kLibreOffice;
  std::unique_ptr<TextSource> sources[2] = {MakeTextSource(options),
                                            MakeTextSource(options)};
  ReadResult results[2];
  std::thread workers[2];
  const char* names[2] = {"breaks.doc", "breaks.docx"};
  for (int i = 0; i < 2; ++i) {
    workers[i] = std::thread([&, i] {
      results[i] = sources[i]->Read((kFixtures / names[i]).string());
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const ReadResult& result : results) {
    ASSERT_TRUE(result) << result.description;
    EXPECT_EQ(result.text, kBreaksText);
  }
}

// The window's path: the suite's calls through the routed suite, with the
// waiting served.
TEST_F(LibreOfficeTest,
       TheWindowsSuiteReadsThroughTheOfficeAndServesWhileWaiting) {
  TextSourceOptions options;
  options.office = OfficeChoice::kLibreOffice;
  std::unique_ptr<OfficeSuite> suite = MakeOfficeSuite(options);
  int served = 0;
  suite->ServeWhileWaiting([&] { ++served; });
  auto desktop = suite->CreateServiceManager("com.sun.star.ServiceManager")
                     ->createInstance("com.sun.star.frame.Desktop");
  auto document = desktop->loadComponentFromURL(
      FileUrlFromPath((kFixtures / "breaks.rtf").string()), "_hidden", 0,
      {PropertyValue{"Hidden", true}});
  EXPECT_EQ(document->getText()->getString(), kBreaksText);
  document->close(false);
  EXPECT_GT(served, 0);
  EXPECT_THROW(document->getText(), Error);
  EXPECT_THROW(desktop->loadComponentFromURL(
                   FileUrlFromPath((kFixtures / "password.odt").string()),
                   "_hidden", 0, {}),
               Error);

  // Under auto, what the built-in reader reads never reaches the office.
  options.office = OfficeChoice::kAuto;
  suite = MakeOfficeSuite(options);
  served = 0;
  suite->ServeWhileWaiting([&] { ++served; });
  document = suite->CreateServiceManager("com.sun.star.ServiceManager")
                 ->createInstance("com.sun.star.frame.Desktop")
                 ->loadComponentFromURL(
                     FileUrlFromPath((kFixtures / "breaks.odt").string()),
                     "_hidden", 0, {});
  EXPECT_EQ(document->getText()->getString(), kBreaksText);
  EXPECT_EQ(served, 0);
}

// The command line starts an office of its own and leaves nothing behind;
// without LibreOffice, asking for it ends the run at once.
TEST_F(LibreOfficeTest, TheCommandLineReadsThroughItsOwnOfficeAndCleansUp) {
  testing::TempTree tree;
  const char* old_tmp = std::getenv("TMPDIR");
  const std::string saved = old_tmp ? old_tmp : "";
  setenv("TMPDIR", tree.root().c_str(), 1);
  // What a crashed run would leave: removed, unless its owner still runs.
  const std::string stale = tree.Dir("quillharrow-office-999999999-x/tmp");
  const std::string live = tree.Dir("quillharrow-office-" +
                                    std::to_string(::getpid()) + "-x/profile");
  testing::CliRun run = testing::RunCli(
      {"--office", "libreoffice", (kFixtures / "breaks.doc").string(),
       (kFixtures / "breaks.docx").string()},
      tree.root());
  EXPECT_EQ(run.status, 0) << run.err;
  // A manual line break is no word break for the extractor, so the
  // addresses glued to one by it are not found: the Windows text at work.
  EXPECT_EQ(run.out, "alan.turing@example.net\nsales@example.com\n");
  EXPECT_FALSE(fs::exists(fs::path(stale).parent_path()));
  EXPECT_TRUE(fs::exists(live));
  fs::remove_all(fs::path(live).parent_path());
  for (const auto& entry : fs::directory_iterator(tree.root())) {
    // Only the runner's own files for the streams.
    EXPECT_EQ(entry.path().filename().string()[0], '.') << entry.path();
  }
  setenv("QUILL_WITHOUT_LIBREOFFICE", "1", 1);
  run = testing::RunCli(
      {"--office", "libreoffice", (kFixtures / "breaks.doc").string()},
      tree.root());
  unsetenv("QUILL_WITHOUT_LIBREOFFICE");
  if (old_tmp != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("LibreOffice is not available"), std::string::npos)
      << run.err;
}

// The shared corpus: what both back ends read, they read alike, but for the
// differences listed in docs/reader-differences.md; every Word and RTF
// document gives LibreOffice's own text.
const std::map<std::string, std::string>& KnownDifferences() {
  static const std::map<std::string, std::string> kList = {
      {"odfpy/simpletable.odt", "leading table: the suite leaves it out"},
      {"odftoolkit/listsInTable.odt", "leading table"},
      {"odftoolkit/mergedCells.odt", "leading table"},
      {"pandoc/simpleTableWithCaption.odt", "leading table"},
      {"pandoc/tableWithSpans.odt", "leading table"},
      {"odftoolkit/table-within-textBox-within-frame.odt",
       "date field shown as of the day of loading"},
  };
  return kList;
}

TEST_F(LibreOfficeTest, TheCorpusReadsAlikeThroughBothBackEnds) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  int compared = 0;
  int word_documents = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    const fs::path relative = fs::relative(entry.path(), kCorpus);
    if (!entry.is_regular_file() || *relative.begin() == "_text" ||
        relative.extension() == ".md") {
      continue;
    }
    SCOPED_TRACE(relative.string());
    ReadResult suite = office().Read(entry.path().string());
    std::string extension = relative.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(c));
    if (extension == ".doc" || extension == ".docx" || extension == ".rtf") {
      ++word_documents;
      ASSERT_TRUE(suite) << suite.description;
      const fs::path expected =
          kCorpus / "_text" / (relative.string() + ".txt");
      EXPECT_EQ(WithoutCr(suite.text), ReadFile(expected));
    }
    ReadResult builtin = ReadDocumentText(entry.path().string());
    if (!suite || !builtin) continue;
    ++compared;
    if (KnownDifferences().count(relative.string()) == 0) {
      EXPECT_EQ(suite.text, builtin.text);
    }
  }
  EXPECT_GE(word_documents, 26);
  EXPECT_GE(compared, 100);
}

// The built-in Word, Word 97-2003 and RTF readers against the suite itself,
// over every such document of the corpus and of the fixtures LibreOffice
// made from our sources: the same addresses on every one, the same text on
// at least nine in ten, and each difference named here and in
// docs/reader-differences.md.
const std::map<std::string, std::string>& WordDifferences() {
  static const std::map<std::string, std::string> kList = {
      {"word/table_first.doc", "leading table kept"},
      {"word/table_first.docx", "leading table kept"},
      {"word/table_first.rtf", "leading table kept"},
  };
  return kList;
}

std::vector<std::string> Addresses(const std::string& text) {
  AddressSet found;
  return ExtractEmailToArray(text, found);
}

TEST_F(LibreOfficeTest, WordAndRtfReadersGiveTheSuitesText) {
  std::vector<std::pair<std::string, fs::path>> documents;
  const fs::path fixtures = fs::path(QUILL_SOURCE_DIR) / "tests/fixtures";
  for (const fs::path& root :
       {kCorpus, fixtures / "word", fixtures / "docx", fixtures / "doc"}) {
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string extension = entry.path().extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(c));
      if (!entry.is_regular_file() ||
          (extension != ".doc" && extension != ".dot" && extension != ".docx" &&
           extension != ".docm" && extension != ".dotx" &&
           extension != ".rtf")) {
        continue;
      }
      const std::string name =
          root == kCorpus
              ? fs::relative(entry.path(), kCorpus).generic_string()
              : fs::relative(entry.path(), fixtures).generic_string();
      documents.emplace_back(name, entry.path());
    }
  }
  int read = 0;
  int same = 0;
  for (const auto& [name, path] : documents) {
    SCOPED_TRACE(name);
    ReadResult builtin = ReadDocumentText(path.string());
    if (builtin.status == ReadStatus::kEncrypted) continue;  // both refuse
    ReadResult suite = office().Read(path.string());
    ASSERT_TRUE(suite) << suite.description;
    ASSERT_TRUE(builtin) << builtin.description;
    ++read;
    const auto known = WordDifferences().find(name);
    if (suite.text == builtin.text) {
      ++same;
      EXPECT_EQ(known, WordDifferences().end()) << "now reads alike";
      continue;
    }
    ASSERT_NE(known, WordDifferences().end())
        << "ours:\n"
        << builtin.text << "\n-- LibreOffice --\n"
        << suite.text;
    // The kept leading table adds its own addresses before the suite's.
    const std::vector<std::string> ours = Addresses(builtin.text);
    const std::vector<std::string> theirs = Addresses(suite.text);
    ASSERT_GE(ours.size(), theirs.size());
    EXPECT_TRUE(
        std::equal(theirs.begin(), theirs.end(), ours.end() - theirs.size()));
  }
  std::cout << same << " of " << read
            << " Word and RTF documents read alike through both back ends\n";
  EXPECT_GE(read, 40);
  EXPECT_GE(same * 10, read * 9);
}

}  // namespace
}  // namespace quill::office
