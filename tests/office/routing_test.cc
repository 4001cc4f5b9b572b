// Which back end reads what, and what a missing LibreOffice means for each
// choice. LibreOffice is hidden from the program here, so these run the same
// on every machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "model/form.h"
#include "office/is_installed.h"
#include "office/libreoffice/libreoffice.h"
#include "office/text_source.h"
#include "office/writer.h"
#include "support/fake_host.h"
#include "support/temp_tree.h"

namespace quill::office {
namespace {

const std::string kFixtures =
    std::string(QUILL_SOURCE_DIR) + "/tests/fixtures/office/";

// Each test runs with QUILL_WITHOUT_LIBREOFFICE set, so LibreOfficeAvailable reports false
// whatever is installed. Choice builds options that differ from the defaults only in the back end
// chosen.
class WithoutLibreOffice : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QUILL_WITHOUT_LIBREOFFICE", "1", 1); }
  // Unsetting the variable keeps it from leaking into later tests in the same process, which would
  // otherwise also see LibreOffice as missing.
  void TearDown() override { unsetenv("QUILL_WITHOUT_LIBREOFFICE"); }
  static TextSourceOptions Choice(OfficeChoice office) {
    TextSourceOptions options;
    options.office = office;
    return options;
  }
};

// With kAuto the Writer-family fixture still reads without LibreOffice. A plain XML file and an
// .odt holding only zero bytes both fail, and their description says LibreOffice is needed.
TEST_F(WithoutLibreOffice, AutoReadsTheWriterFamilyAndSaysWhatTheRestNeeds) {
  EXPECT_FALSE(LibreOfficeAvailable());
  auto source = MakeTextSource(Choice(OfficeChoice::kAuto));
  EXPECT_TRUE(source->Read(kFixtures + "breaks.odt"));
  testing::TempTree tree;
  const std::string xml =
      tree.File("note.xml", "<?xml version=\"1.0\"?><note>hi</note>");
  // Sixty-four zero bytes under an .odt name give a file that its name sends to the built-in
  // reader, but which that reader cannot open.
  const std::string binary = tree.File("junk.odt", std::string(64, '\0'));
  for (const std::string& path : {xml, binary}) {
    ReadResult read = source->Read(path);
    EXPECT_FALSE(read) << path;
    EXPECT_NE(read.description.find("LibreOffice is needed to read"),
              std::string::npos)
        << read.description;
  }
  // Failures of the document itself stay what they are.
  EXPECT_EQ(source->Read(kFixtures + "missing.odt").status,
            ReadStatus::kNotFound);
}

TEST_F(WithoutLibreOffice, AskingForLibreOfficeFailsEveryRead) {
  ReadResult read = MakeTextSource(Choice(OfficeChoice::kLibreOffice))
                        ->Read(kFixtures + "breaks.odt");
  EXPECT_FALSE(read);
  EXPECT_NE(read.description.find("LibreOffice"), std::string::npos);
}

// Only an explicit kLibreOffice choice makes the start-up check end the program, and it shows
// exactly one message. kAuto and kBuiltin count as reachable and show nothing.
TEST_F(WithoutLibreOffice, TheStartUpCheckTestsTheChosenBackEnd) {
  for (OfficeChoice choice : {OfficeChoice::kAuto, OfficeChoice::kBuiltin,
                              OfficeChoice::kLibreOffice}) {
    testing::TestForm t;
    auto suite = MakeOfficeSuite(Choice(choice));
    t.form.suite = suite.get();
    const bool alone = choice == OfficeChoice::kLibreOffice;
    EXPECT_EQ(CheckOpenOfficeInstalled(t.form),
              alone ? OfficeCheck::kEndProgram : OfficeCheck::kReachable);
    EXPECT_EQ(t.dialogs.messages.size(), alone ? 1u : 0u);
  }
}

TEST_F(WithoutLibreOffice, TheWindowReportsADocumentOnlyLibreOfficeReads) {
  testing::TestForm t;
  // A zero pause keeps the reads from waiting on the window.
  t.form.pause_seconds = 0;
  auto suite = MakeOfficeSuite(Choice(OfficeChoice::kAuto));
  t.form.suite = suite.get();
  EXPECT_EQ(ReturnDocumentString(t.form, kFixtures + "breaks.odt").substr(0, 8),
            "Contacts");
  EXPECT_TRUE(t.errors.reports.empty());
  testing::TempTree tree;
  const std::string xml =
      tree.File("note.xml", "<?xml version=\"1.0\"?><note>hi</note>");
  // A document that only LibreOffice could read yields empty text rather than stopping the form.
  EXPECT_EQ(ReturnDocumentString(t.form, xml), "");
  // Load, text and close each report, as for any document not loaded.
  ASSERT_EQ(t.errors.reports.size(), 3u);
  // The first report begins with the read's own description, so the user is told what is missing.
  EXPECT_EQ(t.errors.reports[0].rfind("LibreOffice is needed to read", 0), 0u)
      << t.errors.reports[0];
}

}  // namespace
}  // namespace quill::office
