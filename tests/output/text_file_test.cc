#include "output/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "output/output_fixture.h"
#include "platform/error.h"
#include "support/failing_io.h"

namespace quill {
namespace {

using testing::FailingFileIo;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

int ErrorNumberOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

TEST(TextFile, ReplacesAnExistingFileWholeWithAnsiLines) {
  ScratchDir dir;
  const std::string path = dir / "out.txt";
  WriteBytes(path, std::string(5000, 'x'));
  FileSystemObject fso;
  auto stream = fso.CreateTextFile(path);
  stream->WriteLine("caf\xC3\xA9 \xE2\x82\xAC \xE2\x9C\x93");  // é € ✓
  stream->WriteLine("");
  // Until the close the old text is still there.
  EXPECT_EQ(ReadBytes(path), std::string(5000, 'x'));
  stream->Close();
  EXPECT_EQ(ReadBytes(path), "caf\xE9 \x80 ?\r\n\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

TEST(TextFile, KeepsTheReplacedFilesPermissionsAndWritesThroughALink) {
  ScratchDir dir;
  const std::string real = dir / "real.txt";
  WriteBytes(real, "old");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.txt", dir / "link.txt");
  FileSystemObject fso;
  auto stream = fso.CreateTextFile(dir / "link.txt");
  stream->WriteLine("new");
  stream->Close();
  EXPECT_EQ(ReadBytes(real), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Whatever fails on the way, the file being replaced keeps its text and no
// half-written file is left beside it. That holds as well where the file is
// rewritten where it stands: it has other names, or its folder cannot take a
// new file.
TEST(TextFile, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
  struct Case {
    const char* what;
    int lines;
    long long bytes_left;
    int fsync_errno;
    int rename_errno;
    int expected_error;
  };
  const Case cases[] = {
      {"disk fills part way", 20000, 70000, 0, 0, 61},
      {"disk full at the close", 3, 10, 0, 0, 61},
      {"fsync fails", 3, -1, EIO, 0, 75},
      {"rename refused", 3, -1, 0, EACCES, 70},
  };
  // The last: a file system that cannot reserve room, so the disk fills
  // while the file is being rewritten.
  enum class Where { kReplaced, kOtherName, kClosedFolder, kNoReserve };
  for (const Where where : {Where::kReplaced, Where::kOtherName,
                            Where::kClosedFolder, Where::kNoReserve}) {
    for (const Case& c : cases) {
      // Nothing is renamed in place.
      if (where != Where::kReplaced && c.rename_errno != 0) continue;
      SCOPED_TRACE(c.what + std::string(" / ") +
                   std::to_string(static_cast<int>(where)));
      ScratchDir dir;
      const std::string path = dir / "keep.txt";
      WriteBytes(path, "precious\r\n");
      std::vector<std::string> names{"keep.txt"};
      if (where == Where::kOtherName) {
        std::filesystem::create_hard_link(path, dir / "link.txt");
        names.push_back("link.txt");
      }
      FailingFileIo io;
      io.bytes_left = c.bytes_left;
      io.fsync_errno = c.fsync_errno;
      io.rename_errno = c.rename_errno;
      if (where == Where::kClosedFolder || where == Where::kNoReserve) {
        io.create_errno = EACCES;
      }
      if (where == Where::kNoReserve) io.reserve_errno = EOPNOTSUPP;
      FileSystemObject fso(io);
      auto stream = fso.CreateTextFile(path);
      int first_error = 0;
      for (int i = 0; i < c.lines && first_error == 0; ++i) {
        first_error = ErrorNumberOf(
            [&] { stream->WriteLine("row " + std::to_string(i)); });
      }
      const int close_error = ErrorNumberOf([&] { stream->Close(); });
      EXPECT_EQ(first_error != 0 ? first_error : close_error, c.expected_error);
      EXPECT_NE(close_error, 0);
      // Once failed, the stream keeps failing rather than writing a gap.
      EXPECT_NE(ErrorNumberOf([&] { stream->WriteLine("late"); }), 0);
      EXPECT_EQ(ReadBytes(path), "precious\r\n");
      EXPECT_EQ(dir.Names(), names);
    }
  }
}

// A device or pipe (the command line's standard output) cannot be replaced
// by renaming; it is written in place.
TEST(TextFile, WritesADeviceInPlace) {
  FileSystemObject fso;
  auto stream = fso.CreateTextFile("/dev/null");
  stream->WriteLine("gone");
  EXPECT_NO_THROW(stream->Close());
}

// Where no new file can be made beside it (a folder the user may not add to)
// or the file has other names, a writable file is rewritten where it stands.
TEST(TextFile, RewritesInPlaceWhenReplacingIsNotPossible) {
  ScratchDir dir;
  WriteBytes(dir / "shared.txt", "old");
  FailingFileIo io;
  io.create_errno = EACCES;
  FileSystemObject fso(io);
  auto stream = fso.CreateTextFile(dir / "shared.txt");
  stream->WriteLine("new");
  stream->Close();
  EXPECT_EQ(ReadBytes(dir / "shared.txt"), "new\r\n");
  // No file of its own can be made there at all: that stays a failure.
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(dir / "fresh.txt"); }),
            kErrPermissionDenied);

  std::filesystem::create_hard_link(dir / "shared.txt", dir / "other-name.txt");
  FileSystemObject real;
  auto linked = real.CreateTextFile(dir / "shared.txt");
  linked->WriteLine("both");
  linked->Close();
  EXPECT_EQ(ReadBytes(dir / "other-name.txt"), "both\r\n");
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"other-name.txt", "shared.txt"}));
}

TEST(TextFile, AnAbandonedStreamLeavesNothingBehind) {
  ScratchDir dir;
  WriteBytes(dir / "keep.txt", "old");
  {
    FileSystemObject fso;
    auto stream = fso.CreateTextFile(dir / "keep.txt");
    stream->WriteLine("never closed");
  }
  EXPECT_EQ(ReadBytes(dir / "keep.txt"), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.txt"});
}

TEST(TextFile, CreationFailuresCarryTheirNumbers) {
  ScratchDir dir;
  FileSystemObject fso;
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(dir / "no/such/x.txt"); }),
            kErrPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(""); }), kErrPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(dir.path()); }),
            kErrPathFileAccess);
  FailingFileIo refusing;
  refusing.open_errno = EACCES;
  FileSystemObject refused(refusing);
  EXPECT_EQ(ErrorNumberOf([&] { refused.CreateTextFile(dir / "x.txt"); }),
            kErrPermissionDenied);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(TextFile, AReadOnlyFileOrFolderIsRefusedAndLeftAsItWas) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << "root may write anything";
  ScratchDir dir;
  FileSystemObject fso;
  const std::string read_only = dir / "ro.txt";
  WriteBytes(read_only, "locked");
  ::chmod(read_only.c_str(), 0444);
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(read_only); }),
            kErrPermissionDenied);
  EXPECT_EQ(ReadBytes(read_only), "locked");
  ::chmod(dir.path().c_str(), 0555);
  EXPECT_EQ(ErrorNumberOf([&] { fso.CreateTextFile(dir / "new.txt"); }),
            kErrPermissionDenied);
}

}  // namespace
}  // namespace quill
