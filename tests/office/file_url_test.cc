/*
 * Tests that turn paths into file URLs and back. Characters that would change the name are escaped
 * as %XX, the decoding gives back the same path, and bad input raises Error.
 */
#include "office/file_url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/error.h"

namespace quill::office {
namespace {

// Letters, digits, "-", "_", "." and "/" pass unchanged. Space, "#", "%", "?", backslash, ";" and
// each byte of a UTF-8 character become uppercase %XX.
TEST(FileUrl, EncodesWhatWouldChangeTheNameAndDecodesBack) {
  struct Case {
    std::string path, url;
  };
  for (const Case& c : std::vector<Case>{
           {"/docs/plain-name_1.odt", "file:///docs/plain-name_1.odt"},
           {"/docs/a b.odt", "file:///docs/a%20b.odt"},
           {"/docs/#1 100%.odt", "file:///docs/%231%20100%25.odt"},
           {"/docs/caf\xC3\xA9?.odt", "file:///docs/caf%C3%A9%3F.odt"},
           {"/docs/a\\b;c.odt", "file:///docs/a%5Cb%3Bc.odt"},
       }) {
    EXPECT_EQ(FileUrlFromPath(c.path), c.url);
    EXPECT_EQ(PathFromFileUrl(c.url), c.path);
  }
}

// A relative path is made absolute against the working folder before it is encoded.
TEST(FileUrl, ARelativePathIsTakenFromTheWorkingFolder) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(PathFromFileUrl(FileUrlFromPath("a b.odt")),
            std::string(cwd) + "/a b.odt");
}

// A scheme other than file, a cut-off escape and non-hex digits are each refused.
TEST(FileUrl, OtherUrlsAndBrokenEscapesAreRefused) {
  for (const char* url :
       {"http://example.com/a.odt", "file:///a%2", "file:///a%zz.odt"}) {
    EXPECT_THROW(PathFromFileUrl(url), Error) << url;
  }
}

}  // namespace
}  // namespace quill::office
