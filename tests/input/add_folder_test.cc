/*
 * Tests the folder walk and the file helpers beneath it against real temporary trees.
 * FaultyFileSystem is swapped in where a folder must fail or a small tree must stand for the root.
 * ScanHost wires a recording error sink and a scripted loop into a Host, so each test can see what
 * was reported and act at a chosen yield. The walk's output lists the start first, then the
 * folders level by level, each ending in "/". The tests check which names, links and failures keep
 * or drop a folder and which failures get reported.
 */
#include "input/add_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "input/faulty_file_system.h"
#include "input/file_system.h"
#include "input/normalize_path.h"
#include "platform/error.h"
#include "support/fake_host.h"
#include "support/temp_tree.h"

namespace quill {
namespace {

using ::testing::ElementsAre;
using testing::FaultyFileSystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::RecordingErrorSink;
using testing::ScriptedLoop;
using testing::TempTree;

// Gives GetSubDirectories2016 the sinks it needs; Scan seeds the list with the start folder, which
// the walk extends in place and keeps at position 0.
struct ScanHost {
  ScanHost() {
    host.errors = &errors;
    host.loop = &loop;
  }
  std::vector<std::string> Scan(const std::string& start) {
    std::vector<std::string> folders{start};
    GetSubDirectories2016(folders, true, host);
    return folders;
  }
  RecordingErrorSink errors;
  ScriptedLoop loop;
  Host host;
};

TEST(NormalizePath, CollapsesPairsAndLeadingRuns) {
  // A run of slashes at the start becomes one; elsewhere each pair becomes one, so three slashes
  // leave two and four also leave two.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"/", "/"},
      {"//", "/"},
      {"////srv/a", "/srv/a"},
      {"/x", "/x"},
      {"a//b", "a/b"},
      {"a///b", "a//b"},
      {"a////b", "a//b"},
      {"//docs///x//", "/docs//x/"},
      {"rel/a.odt", "rel/a.odt"},
      // A backslash is an ordinary name character here.
      {"/docs/a\\\\b.odt", "/docs/a\\\\b.odt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizePath(in), out) << in;
}

TEST(GetSubDirectories2016, WalksBreadthFirstInDesktopOrder) {
  TempTree t;
  t.Dir("T/A/A1");
  t.Dir("T/b");
  t.Dir("T/C/c1");
  t.File("T/A/file.odt");
  ScanHost s;
  const std::string T = t.Path("T/");
  // Siblings come in case-insensitive name order (A, b, C), and a whole level comes before the
  // next; file.odt is not listed.
  EXPECT_THAT(s.Scan(T), ElementsAre(T, T + "A/", T + "b/", T + "C/",
                                     T + "A/A1/", T + "C/c1/"));
  EXPECT_THAT(s.errors.reports, IsEmpty());
  // Once per folder examined, per subfolder enumerated, per folder appended
  // (level by level: the deepest entries are appended at each level above).
  EXPECT_EQ(s.loop.passes, 6 + 5 + (3 + 2 + 2));
}

TEST(GetSubDirectories2016, FolderWithoutSubfoldersStaysAlone) {
  TempTree t;
  t.File("T/a.odt");
  ScanHost s;
  // Only the start is returned when the folder holds files but no subfolders.
  EXPECT_THAT(s.Scan(t.Path("T/")), ElementsAre(t.Path("T/")));
}

TEST(GetSubDirectories2016, LeavesOutUnsafeNamesAndLinkedFolders) {
  TempTree t;
  t.Dir("outside/deep");
  t.Dir("T/ok/sub");
  t.Dir("T/.hidden/sub");
  t.Dir("T/\xE6\x97\xA5\xE6\x9C\xAC");  // outside Windows-1252, still fine
  t.Dir("T/line\nbreak/sub");
  t.Dir("T/what?/sub");
  t.Dir("T/nel\xC2\x85/sub");  // U+0085
  t.Dir("T/bad\xFF/sub");      // not UTF-8
  // Every link below the start is dropped, whether it leads outside, back up, to itself, nowhere
  // or to the root.
  t.Link("T/to_outside", t.Path("outside"));
  t.Link("T/ok/to_parent", "..");
  t.Link("T/loop", "loop");
  t.Link("T/dangling", t.Path("nowhere"));
  t.Link("T/ok/to_root", "/");
  ScanHost s;
  const std::string T = t.Path("T/");
  // Kept: .hidden, ok and the non-Latin name. Dropped: names with a line break, '?', U+0085 or
  // invalid UTF-8, together with the subfolders beneath them.
  EXPECT_THAT(s.Scan(T), ElementsAre(T, T + ".hidden/", T + "ok/",
                                     T + "\xE6\x97\xA5\xE6\x9C\xAC/",
                                     T + ".hidden/sub/", T + "ok/sub/"));
  EXPECT_THAT(s.errors.reports, IsEmpty());
}

TEST(GetSubDirectories2016, ChosenFolderReachedThroughALinkIsWalked) {
  TempTree t;
  t.Dir("real/A");
  t.Link("chosen", t.Path("real"));
  ScanHost s;
  const std::string start = t.Path("chosen/");
  // The start itself is followed through its link; only links found beneath it are left out.
  EXPECT_THAT(s.Scan(start), ElementsAre(start, start + "A/"));
}

TEST(GetSubDirectories2016, DeepTreeStopsAtTheLengthLimit) {
  TempTree t;
  std::string relative = "T";
  // 300 levels of "/d" add two characters each, far past the 260-character limit.
  for (int i = 0; i < 300; ++i) relative += "/d";
  t.Dir(relative);
  ScanHost s;
  std::vector<std::string> folders = s.Scan(t.Path("T/"));
  ASSERT_GT(folders.size(), 2u);
  // Every folder shorter than the limit was listed; the first one at the
  // limit is kept but not looked into.
  EXPECT_GE(folders.back().size(), 260u);
  EXPECT_LT(folders[folders.size() - 2].size(), 260u);
  // Lengths rise by 2 from the start's length to the first at 260 or more. With a 40-character
  // start that is 40, 42, ..., 260, and (260 - 40 + 1) / 2 + 1 = 111 folders.
  EXPECT_EQ(folders.size(), (260 - t.Path("T/").size() + 1) / 2 + 1);
}

TEST(GetSubDirectories2016, UnreadableOrVanishedFoldersDropOutSilently) {
  struct Case {
    const char* failing;
    int number;
    int after_names;
    std::vector<std::string> expected;  // relative to T
  };
  // Each case makes SubFolders raise for one folder after after_names names. A denied or not-found
  // failure of the start itself leaves an empty list, the start included. No case is reported.
  const Case cases[] = {
      {"T/B",
       kErrPermissionDenied,
       0,
       {"", "A/", "C/", "A/A1/", "C/c1/", "C/c2/"}},
      {"T/B", kErrPathNotFound, 0, {"", "A/", "C/", "A/A1/", "C/c1/", "C/c2/"}},
      // Subfolders found before the failure stay.
      {"T/C", kErrPathNotFound, 1, {"", "A/", "B/", "A/A1/", "B/B1/", "C/c1/"}},
      // Any other failure leaves the folder in place.
      {"T/B",
       kErrPathFileAccess,
       0,
       {"", "A/", "B/", "C/", "A/A1/", "C/c1/", "C/c2/"}},
      {"T", kErrPermissionDenied, 0, {}},
  };
  TempTree t;
  t.Dir("T/A/A1");
  t.Dir("T/B/B1");
  t.Dir("T/C/c1");
  t.Dir("T/C/c2");
  for (const Case& c : cases) {
    FaultyFileSystem fs;
    // Keys are normalized paths without a trailing slash, as t.Path gives them here.
    fs.subfolder_failures[t.Path(c.failing)] = {c.number, c.after_names};
    ScopedFileSystem use(fs);
    ScanHost s;
    std::vector<std::string> expected;
    for (const auto& e : c.expected) expected.push_back(t.Path("T/") + e);
    EXPECT_EQ(s.Scan(t.Path("T/")), expected) << c.failing << " " << c.number;
    EXPECT_THAT(s.errors.reports, IsEmpty());
  }
}

TEST(GetSubDirectories2016, OtherFailuresAreReportedAndTheWalkGoesOn) {
  TempTree t;
  t.Dir("T/A/A1");
  t.Dir("T/B");
  FaultyFileSystem fs;
  // GetFolder for A fails with an error that is neither denied nor not-found.
  fs.get_folder_failures[t.Path("T/A")] = kErrPathFileAccess;
  ScopedFileSystem use(fs);
  ScanHost s;
  const std::string T = t.Path("T/");
  // A itself drops out, yet A1 is still listed after B, and the failure is reported with the
  // procedure name and a line number.
  EXPECT_THAT(s.Scan(T), ElementsAre(T, T + "B/", T + "A/A1/"));
  ASSERT_FALSE(s.errors.reports.empty());
  EXPECT_THAT(s.errors.reports[0],
              HasSubstr("\r\nin Ostrevane2021/08/31.AddFolder."
                        "GetSubDirectories2016 at line "));
}

TEST(GetSubDirectories2016, FolderVanishingMidScanIsSkipped) {
  TempTree t;
  t.Dir("T/A/A1");
  t.Dir("T/B/B1");
  ScanHost s;
  // Pass 3 is the yield for subfolder B, after the listing was read.
  s.loop.At(3, [&] { t.Remove("T/B"); });
  const std::string T = t.Path("T/");
  // B and B1 both disappear, and nothing is reported.
  EXPECT_THAT(s.Scan(T), ElementsAre(T, T + "A/", T + "A/A1/"));
  EXPECT_THAT(s.errors.reports, IsEmpty());
}

TEST(GetSubDirectories2016, AWholeScanInsideAYieldLeavesTheWalkIntact) {
  TempTree t;
  t.File("T/A/x.odt");
  t.File("T/B/y.odt");
  t.File("T/C/z.odt");
  ScanHost s;
  const std::vector<std::string> all = {
      t.Path("T/A/x.odt"), t.Path("T/B/y.odt"), t.Path("T/C/z.odt")};
  // Pass 2 is the yield for subfolder A, in the middle of T's listing.
  s.loop.At(2, [&] {
    // A whole extension scan runs inside the walk's yield and must see the full tree. The outer
    // walk must still give T's three subfolders afterwards, so neither walk disturbs the other.
    EXPECT_EQ(ExpandFolderByExtension(t.Path("T"), "odt", s.host), all);
  });
  const std::string T = t.Path("T/");
  EXPECT_THAT(s.Scan(T), ElementsAre(T, T + "A/", T + "B/", T + "C/"));
  EXPECT_EQ(ExpandFolderByExtension(t.Path("T"), "odt", s.host), all);
}

TEST(GetSubDirectories2016, DriveRootIsWalkedAndLinksBelowItAreNot) {
  TempTree t;
  t.Dir("Docs/Sub");
  t.Link("elsewhere", t.Path("Docs"));
  // The tree's root is seen as "/", so a scan of "//" walks a small tree. The start keeps its "//"
  // form, and the link named elsewhere is left out even though it leads to Docs.
  FaultyFileSystem fs(t.root());
  ScopedFileSystem use(fs);
  ScanHost s;
  EXPECT_THAT(s.Scan("//"), ElementsAre("//", "//Docs/", "//Docs/Sub/"));
}

TEST(GetFilesInFolder, ListsMatchingFilesFromPositionOne) {
  TempTree t;
  for (int i = 0; i < 130; ++i)
    t.File("F/doc" + std::to_string(1000 + i) + ".odt");
  t.File("F/.hidden.odt");
  t.File("F/UPPER.ODT");
  t.File("F/other.txt");
  t.Dir("F/folder.odt");
  mkfifo(t.Path("F/pipe.odt").c_str(), 0600);
  // Names start at index 1 after an empty name at 0. The hidden and upper-case names match; the
  // folder named folder.odt, the pipe and other.txt do not. That gives 1 + 130 + 2 = 133 entries.
  std::vector<std::string> names = GetFilesInFolder(t.Path("F"), "*.odt");
  ASSERT_EQ(names.size(), 133u);
  EXPECT_EQ(names[0], "");
  EXPECT_EQ(names[1], ".hidden.odt");
  // Order ignores case, so .hidden sorts first and UPPER.ODT after every docNNNN name.
  EXPECT_EQ(names[2], "doc1000.odt");
  EXPECT_EQ(names[131], "doc1129.odt");
  EXPECT_EQ(names[132], "UPPER.ODT");
  // A trailing slash on the folder gives the same list.
  EXPECT_EQ(GetFilesInFolder(t.Path("F/"), "*.odt"), names);
}

TEST(GetFilesInFolder, NothingMatchingGivesOneEmptyNameAtZero) {
  TempTree t;
  t.File("F/a.txt");
  const std::vector<std::string> none{""};
  // No match and a missing folder both give only the empty placeholder, without raising.
  EXPECT_EQ(GetFilesInFolder(t.Path("F"), "*.odt"), none);
  EXPECT_EQ(GetFilesInFolder(t.Path("missing"), "*.*"), none);
}

TEST(MatchesWildcard, FollowsDesktopRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // Matching ignores case and "*.*" also matches a name with no dot. '?' takes one character, so
  // the two-byte é counts as one. The pattern's '*' and '?' also match a literal '*' in the name.
  const Case cases[] = {
      {"a.odt", "*.odt", true},        {"A.ODT", "*.odt", true},
      {"a.odtx", "*.odt", false},      {"a.b.odt", "*.odt", true},
      {"noext", "*.*", true},          {".odt", "*.odt", true},
      {"ab.odt", "?b.odt", true},      {"b.odt", "?b.odt", false},
      {"\xC3\xA9.odt", "?.odt", true}, {"a.odt", "*..odt", false},
      {"x.odt", "*.odt/x", false},     {"report", "*", true},
      {"*notes.odt", "*.odt", true},   {"a*b.odt", "a?b.*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match)
        << c.name << " " << c.pattern;
  }
}

TEST(HasUnsafeCharacters, TestsCodePoints) {
  // Unsafe: tab, '?', DEL, the C1 control U+009F and a cut-off UTF-8 sequence. A no-break space,
  // accented and CJK letters and the empty name are all accepted.
  const std::pair<std::string, bool> cases[] = {
      {"plain name", false}, {"caf\xC3\xA9", false},  {"\xE6\x97\xA5", false},
      {"tab\there", true},   {"what?", true},         {"del\x7F", true},
      {"c1\xC2\x9F", true},  {"nbsp\xC2\xA0", false}, {"broken\xC3", true},
      {"", false},
  };
  for (const auto& [name, unsafe] : cases) {
    EXPECT_EQ(HasUnsafeCharacters(name), unsafe) << name;
  }
}

TEST(FileTests, ExistingFileAndDirectory) {
  TempTree t;
  const std::string file = t.File("a.odt");
  const std::string dir = t.Dir("D");
  t.Link("to_file", file);
  t.Link("dangling", t.Path("none"));
  // Links are followed: a link to a file counts as a file and a dangling one does not exist. A
  // folder is not a file, and IsDirectory accepts a trailing slash.
  EXPECT_TRUE(IsExistingFile(file));
  EXPECT_TRUE(IsExistingFile(t.Path("to_file")));
  EXPECT_FALSE(IsExistingFile(dir));
  EXPECT_FALSE(IsExistingFile(t.Path("dangling")));
  EXPECT_FALSE(IsExistingFile(t.Path("none")));
  EXPECT_FALSE(IsExistingFile(""));
  EXPECT_TRUE(IsDirectory(dir));
  EXPECT_TRUE(IsDirectory(dir + "/"));
  EXPECT_FALSE(IsDirectory(file));
  EXPECT_FALSE(IsDirectory(t.Path("none")));
}

TEST(PosixFileSystem, AttributesMapToTheDesktopBits) {
  TempTree t;
  PosixFileSystem fs;
  const std::string plain = t.File("plain.odt");
  const std::string hidden = t.File(".hidden.odt");
  const std::string locked = t.File("locked.odt");
  const std::string hidden_locked = t.File(".hidden_locked.odt");
  chmod(locked.c_str(), 0444);
  chmod(hidden_locked.c_str(), 0444);
  t.Dir(".dir");
  t.Link("link", plain);
  // A plain file gives 32; a leading dot adds 2 and a read-only mode adds 1, so .hidden_locked
  // gives 35. The hidden folder gives 18, and the link adds 1024 to its target's 32.
  EXPECT_EQ(fs.GetAttributes(plain), 32);
  EXPECT_EQ(fs.GetAttributes(hidden), 34);
  EXPECT_EQ(fs.GetAttributes(locked), 33);
  EXPECT_EQ(fs.GetAttributes(hidden_locked), 35);
  EXPECT_EQ(fs.GetAttributes(t.Path(".dir/")), 18);
  EXPECT_EQ(fs.GetAttributes(t.Path("link")), 1024 + 32);
  // Only "/" is a root folder; the temporary tree's root is not.
  Folder root = fs.GetFolder("/");
  EXPECT_TRUE(root.IsRootFolder);
  EXPECT_EQ(root.Attributes & kAttrDirectory, kAttrDirectory);
  EXPECT_FALSE(fs.GetFolder(t.root()).IsRootFolder);
}

// Returns the number of the Error that call raises, or 0 when it raises none.
int ErrorNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

TEST(PosixFileSystem, GoneAndNotPermittedStayDistinguishable) {
  TempTree t;
  PosixFileSystem fs;
  const std::string file = t.File("a.odt");
  auto list = [&](const std::string& p) {
    return [&fs, p] { fs.SubFolders(p, [](const std::string&) {}); };
  };
  // A missing path, a path through a file and GetFolder on a file all give kErrPathNotFound.
  EXPECT_EQ(ErrorNumber(list(t.Path("gone"))), kErrPathNotFound);
  EXPECT_EQ(ErrorNumber(list(file + "/x")), kErrPathNotFound);
  EXPECT_EQ(ErrorNumber([&] { fs.GetFolder(file); }), kErrPathNotFound);
  EXPECT_EQ(ErrorNumber([&] { fs.GetAttributes(t.Path("gone")); }),
            kErrPathNotFound);

  // Root reads everything, so the refusal is checked as an ordinary user.
  t.Dir("closed/inner");
  chmod(t.Path("closed").c_str(), 0);
  // The tree root must be traversable by the child's user for it to reach closed.
  chmod(t.root().c_str(), 0755);
  // When run as root, the child drops to uid and gid 65534. It exits 0 only if listing the closed
  // folder raises kErrPermissionDenied, and 2 when it could not drop to that user.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(ErrorNumber(list(t.Path("closed"))) == kErrPermissionDenied ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Access is restored before the assertions so the tree can still be removed if they fail.
  chmod(t.Path("closed").c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quill
