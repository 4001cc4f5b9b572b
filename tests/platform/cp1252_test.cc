#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Cp1252, ConvertsAndCountsCharacters) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"a.b@example.com", "a.b@example.com"},
      {"", ""},
      {"J\xC3\xBCrgen", "J\xFCrgen"},                        // Latin-1 range
      {"\xE2\x82\xAC\xE2\x80\x9C\xC5\xA0", "\x80\x93\x8A"},  // € “ Š
      {"\xC2\x81", "\x81"},                                  // unassigned slot
      {"\xC2\x80", "?"},                                     // C1 control
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "??"},                // 中 😀
      {"\xFF"
       "a\xC3",
       "?a?"},  // not UTF-8
      {"\xE2\x82"
       "x",
       "??x"},                            // cut short
      {"\xC0\xAF\xED\xA0\x80", "?????"},  // overlong, surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.ansi);
    // A column padded by the count lines up in the 8-bit file.
    EXPECT_EQ(CharacterCount(c.utf8), c.ansi.size());
  }
}

}  // namespace
}  // namespace quill
