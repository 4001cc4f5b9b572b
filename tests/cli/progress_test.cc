// The progress line, on a clock of the test's own.
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::cli {
namespace {

class FakeClock : public Clock {
 public:
  double Seconds() override { return now; }
  double now = 100;
};

TEST(ProgressLine, RedrawsAtMostTenTimesASecondAndErasesOnce) {
  FakeClock clock;
  std::vector<std::string> writes;
  ProgressLine line([&](std::string_view s) { writes.emplace_back(s); }, clock,
                    1000, 80);
  line.Clear();  // nothing drawn yet: nothing to erase
  EXPECT_TRUE(writes.empty());
  // 1000 updates over two seconds: the first and one per tenth after.
  for (int i = 0; i < 1000; ++i) {
    clock.now = 100 + i * 0.002;
    line.Update(i, "/d/" + std::to_string(i) + ".odt");
  }
  EXPECT_EQ(writes.size(), 20u);
  EXPECT_EQ(writes[0], "\r0/1000 documents: /d/0.odt\x1b[K");
  line.Clear();
  line.Clear();
  EXPECT_EQ(writes.size(), 21u);
  EXPECT_EQ(writes.back(), "\r\x1b[K");
}

TEST(ProgressLine, ShowsRateTimeLeftAndFitsTheTerminal) {
  FakeClock clock;
  ProgressLine line([](std::string_view) {}, clock, 1000, 60);
  EXPECT_EQ(line.Text(250, "/docs/a.odt", 10),
            "250/1000 documents, 25.0/s, 0:30 left: /docs/a.odt");
  EXPECT_EQ(line.Text(1, "", 3600), "1/1000 documents, 0.0/s, 999:00:00 left");
  // A long name keeps its end, escaped, within the width less one column.
  const std::string text =
      line.Text(250, "/very/long/folder/name/that/goes/on/and/on/x\ty.odt", 10);
  EXPECT_EQ(text,
            "250/1000 documents, 25.0/s, 0:30 left: ...n/and/on/x\\ty.odt");
  EXPECT_EQ(text.size(), 59u);
}

}  // namespace
}  // namespace quill::cli
