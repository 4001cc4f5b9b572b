/*
 * Drives ReturnDocumentString against a fake office suite that records every call and serves
 * document text by file URL. The tests check the exact call order, how a path is turned into a
 * percent-encoded URL, and which steps report an error when the document or the suite itself
 * fails. A scripted loop counts the passes of the pause that follows each read, so a test can show
 * that the pause runs even after failures.
 */
#include "office/writer.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/fake_office.h"

namespace quill {
namespace {

using Calls = std::vector<std::string>;

struct WriterTest : ::testing::Test {
  // The form reaches the suite through this pointer, so it must be set before any read.
  WriterTest() { t.form.suite = &suite; }
  testing::TestForm t;
  testing::FakeOfficeSuite suite;
};

TEST_F(WriterTest, MakesExactlyTheSuiteCallsInOrder) {
  // The URL is percent-encoded, so such a name reaches the suite intact.
  suite.documents["file:///docs/a%20b%23%25%C3%A9.odt"] = "text";
  EXPECT_EQ(ReturnDocumentString(t.form, "/docs/a b#%\xc3\xa9.odt"), "text");
  // The service manager is created twice: once for the desktop and once for the property value
  // that asks for a hidden load.
  EXPECT_EQ(suite.calls,
            (Calls{"CreateServiceManager com.sun.star.ServiceManager",
                   "createInstance com.sun.star.frame.Desktop",
                   "CreateServiceManager com.sun.star.ServiceManager",
                   "Bridge_GetStruct com.sun.star.beans.PropertyValue",
                   "loadComponentFromURL file:///docs/a%20b%23%25%C3%A9.odt "
                   "_hidden 0 Hidden=true",
                   "getText", "getString", "close false"}));
  EXPECT_TRUE(t.errors.reports.empty());
  EXPECT_GT(t.loop.passes, 0);  // the pause serves the window
}

TEST_F(WriterTest, BackslashesStayInThePath) {
  // A backslash is encoded as %5C rather than being treated as a separator.
  suite.documents["file:///docs/a%5Cb.odt"] = "x";
  EXPECT_EQ(ReturnDocumentString(t.form, "/docs/a\\b.odt"), "x");
}

TEST_F(WriterTest, EmptyDocumentGivesEmptyTextAndNoReport) {
  suite.documents["file:///e.odt"] = "";
  EXPECT_EQ(ReturnDocumentString(t.form, "/e.odt"), "");
  EXPECT_TRUE(t.errors.reports.empty());
}

TEST_F(WriterTest, RefusedDocumentReportsLoadTextAndClose) {
  // No document is stored under this URL, so the load fails, and the text and close steps that
  // depend on it report as well.
  EXPECT_EQ(ReturnDocumentString(t.form, "/bad.odt"), "");
  ASSERT_EQ(t.errors.reports.size(), 3u);
  const std::string where =
      "in Brackenlode2021/08/31.Writer.ReturnDocumentString at line ";
  EXPECT_EQ(t.errors.reports[0].rfind(
                "General input/output error\r\n" + where + "104\r\r", 0),
            0u);
  EXPECT_NE(t.errors.reports[1].find(where + "106"), std::string::npos);
  EXPECT_NE(t.errors.reports[2].find(where + "110"), std::string::npos);
  EXPECT_GT(t.loop.passes, 0);  // the pause still takes place
}

TEST_F(WriterTest, UnreachableSuiteReportsEveryStepButThePause) {
  // kThrows makes every attempt to reach the suite fail, so each step reports. The pause needs no
  // suite and still runs.
  suite.reach = testing::FakeOfficeSuite::Reach::kThrows;
  EXPECT_EQ(ReturnDocumentString(t.form, "/a.odt"), "");
  ASSERT_EQ(t.errors.reports.size(), 5u);
  const char* lines[] = {"100", "102", "104", "106", "110"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(
        t.errors.reports[i].find("at line " + std::string(lines[i]) + "\r\r"),
        std::string::npos)
        << i;
  }
  // The load step was abandoned inside MakePropertyValue, before any load.
  for (const auto& call : suite.calls) {
    EXPECT_EQ(call.find("loadComponentFromURL"), std::string::npos);
  }
}

}  // namespace
}  // namespace quill
