// Options as getopt would take them, and the values they refuse.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::cli {
namespace {

// "-qj2" clusters a flag with -j and its attached value, and "-oOUT" attaches the output path. "-o
// -" leaves the output path empty, meaning standard output, and "--" ends the options, so "-q"
// becomes a path.
TEST(Options, ShortOptionsClusterAndTakeAttachedValues) {
  std::string error;
  auto o = ParseOptions(
      {"-qj2", "-oOUT", "--format=tsv", "--all-sources", "a.odt"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->quiet);
  EXPECT_EQ(o->progress, ProgressChoice::kOff);
  EXPECT_EQ(o->jobs, 2);
  EXPECT_EQ(o->output_path, "OUT");
  EXPECT_EQ(o->format, Format::kTsv);
  EXPECT_EQ(o->paths, std::vector<std::string>{"a.odt"});
  o = ParseOptions({"-o", "-", "--jobs", "3", "--progress", "-", "--", "-q"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->output_path, "");
  EXPECT_EQ(o->jobs, 3);
  EXPECT_EQ(o->progress, ProgressChoice::kForced);
  EXPECT_EQ(o->paths, (std::vector<std::string>{"-", "-q"}));
}

// Jobs must be all digits within range, and -o cannot end a cluster without its value. --text and
// --format are refused together.
TEST(Options, RefusesWhatCannotBeMeant) {
  const std::vector<std::vector<std::string>> cases = {
      {"-j0", "a"},          {"--jobs=1025", "a"},
      {"--jobs", "2x", "a"}, {"-qo"},
      {"-x", "a"},           {"--all-sources", "a"},
      {"--quiet=yes", "a"},  {"--text", "--format", "tsv", "a"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace quill::cli
