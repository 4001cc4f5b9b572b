#include <gtest/gtest.h>

#include <string>

#include "office/reader_odf_text.h"

namespace quill::office::internal {
namespace {

// The collector outlives the limits it was given (found by fuzzing: it kept
// a reference to them; the sanitizer build catches the stale read).
TEST(OdfTextCollector, KeepsItsOwnLimits) {
  OdfTextCollector collector([] {
    ReadLimits limits;
    limits.max_nesting = 3;
    return limits;
  }());
  const std::string xml =
      "<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
      "<a><b><c><d/></c></b></a></office:document-content>";
  collector.Feed(xml.data(), xml.size(), true);
  EXPECT_EQ(collector.status(), ReadStatus::kTooLarge);
}

}  // namespace
}  // namespace quill::office::internal
