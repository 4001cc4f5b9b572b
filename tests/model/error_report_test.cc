/*
 * Tests for how error reports are built and for Trap, which runs each numbered step, catches a
 * raised error and sends the report to a sink. A failing step does not stop the steps after it.
 * Report text must match character for character, down to its mixed line breaks.
 */
#include "model/error_report.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace quill {
namespace {

// The message and location are joined by CR LF, the line number follows "at line", and a lone CR
// comes before the closing request.
TEST(ErrorReport, TextIsBuiltExactly) {
  EXPECT_EQ(BuildErrorReportText("Path not found",
                                 ErrorLocation("Form1", "Form_Load"), 104),
            "Path not found\r\nin Brackenlode2021/08/31.Form1.Form_Load at "
            "line 104\r\rPlease email screenshot of this message to "
            "support@tarnwick.example");
}

// A third part goes after the routine with its own dot, and the location keeps a trailing space
// for the text that follows it.
TEST(ErrorReport, FolderScanCarriesItsOwnPrefix) {
  EXPECT_EQ(ErrorLocation("Ostrevane", "AddFolder", "GetSubDirectories2016"),
            "in Ostrevane2021/08/31.AddFolder.GetSubDirectories2016 ");
}

TEST(Trap, FailingLoopBodyReportsOncePerPassAndCarriesOn) {
  testing::RecordingErrorSink sink;
  Trap trap(&sink, ErrorLocation("Form1", "PushButton9_Click"));
  int reached_end = 0;
  for (int pass = 0; pass < 3; ++pass) {
    // The raise ends only this step: the next Run still counts, so three passes give three reports
    // and three increments.
    trap.Run(102, [] { Raise(kErrListIndexOutOfBounds); });
    trap.Run(104, [&] { ++reached_end; });
  }
  ASSERT_EQ(sink.reports.size(), 3u);
  EXPECT_EQ(reached_end, 3);
  EXPECT_NE(sink.reports[0].find("Index out of bounds\r\nin "
                                 "Brackenlode2021/08/31.Form1."
                                 "PushButton9_Click at line 102\r\r"),
            std::string::npos);
}

TEST(Trap, AbandonsTheRestOfACalledRoutine) {
  testing::RecordingErrorSink sink;
  Trap trap(&sink, "in X ");
  bool after_failure_in_callee = false;
  auto callee = [&] {
    Raise(kErrPathNotFound);
    after_failure_in_callee = true;
  };
  // The raise unwinds out of the callee, so nothing after it in the callee runs.
  trap.Run(100, callee);
  EXPECT_FALSE(after_failure_in_callee);
  EXPECT_EQ(sink.reports.size(), 1u);
  // Sixteen characters are the 14 of the message plus CR LF.
  EXPECT_EQ(sink.reports[0].substr(0, 16), "Path not found\r\n");
}

}  // namespace
}  // namespace quill
