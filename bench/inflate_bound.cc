// The lower bound for reading packaged documents: for each file, read it,
// find content.xml through the zip's central directory and inflate it into
// a buffer, nothing else (no XML, no text, no checks beyond what inflating
// needs). Usage: inflate_bound [-n ROUNDS] FILE... (or --files-from LIST).
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Little-endian reads, as zip fields are stored. The top byte is widened first so that shifting a
// byte of 0x80 or more by 24 does not go through a signed int.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return p[0] | p[1] << 8; }

bool ReadWhole(const char* path, std::string& bytes) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[64 * 1024];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, got);
  ::close(fd);
  // True only when reading stopped at end of file; a read error gives -1 and so false.
  return got == 0;
}

// Inflated size of content.xml, or -1.
long InflateContent(const std::string& zip, std::string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(zip.data());
  if (zip.size() < 22) return -1;
  // The end-of-central-directory record is at least 22 bytes long and may be followed by a
  // comment, so its signature is searched backwards from the last place it could start.
  std::size_t eocd = zip.size() - 22;
  while (eocd > 0 && U32(b + eocd) != 0x06054b50) --eocd;
  if (U32(b + eocd) != 0x06054b50) return -1;
  // Offset 10 of that record holds the entry count and offset 16 the start of the central
  // directory.
  std::size_t entries = U16(b + eocd + 10);
  std::size_t p = U32(b + eocd + 16);
  for (std::size_t i = 0; i < entries && p + 46 <= zip.size(); ++i) {
    std::size_t name_len = U16(b + p + 28);
    std::size_t extra = U16(b + p + 30), comment = U16(b + p + 32);
    if (name_len == 11 && std::memcmp(b + p + 46, "content.xml", 11) == 0) {
      std::size_t local = U32(b + p + 42);
      std::size_t size = U32(b + p + 20), method = U16(b + p + 10);
      // The local header has 30 fixed bytes followed by its own name and extra field, whose
      // lengths can differ from the central copy, so both lengths are read from the local header.
      std::size_t data = local + 30 + U16(b + local + 26) + U16(b + local + 28);
      out.resize(U32(b + p + 24));
      if (method == 0) {
        out.assign(zip, data, size);
        return static_cast<long>(out.size());
      }
      z_stream z{};
      // Negative window bits select raw deflate, the form zip entries use, with no zlib header.
      inflateInit2(&z, -MAX_WBITS);
      z.next_in = const_cast<unsigned char*>(b + data);
      z.avail_in = static_cast<uInt>(size);
      z.next_out = reinterpret_cast<unsigned char*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      // A single Z_FINISH call into the buffer sized from the central directory's uncompressed
      // size. Only Z_STREAM_END, where the whole stream ended within that buffer, counts as
      // success; anything else gives -1.
      int rc = inflate(&z, Z_FINISH);
      long total = static_cast<long>(z.total_out);
      inflateEnd(&z);
      return rc == Z_STREAM_END ? total : -1;
    }
    // Each central entry is 46 fixed bytes plus its name, extra field and comment.
    p += 46 + name_len + extra + comment;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 1;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-n" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--files-from" && i + 1 < argc) {
      std::ifstream list(argv[++i]);
      for (std::string line; std::getline(list, line);) files.push_back(line);
    } else {
      files.push_back(arg);
    }
  }
  // Both buffers are reused for every file, so their capacity carries over between documents.
  std::string zip, xml;
  std::size_t failures = 0, bytes = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& file : files) {
      long n = ReadWhole(file.c_str(), zip) ? InflateContent(zip, xml) : -1;
      if (n < 0) {
        ++failures;
      } else {
        bytes += static_cast<std::size_t>(n);
      }
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  // Failed documents count in this total and so in the rate.
  std::size_t documents = files.size() * static_cast<std::size_t>(rounds);
  std::printf(
      "%zu documents in %.3f s: %.1f documents/s, %.4f ms each (%zu failed, "
      "%zu bytes of XML)\n",
      documents, seconds, documents / seconds, 1000 * seconds / documents,
      failures, bytes);
  return 0;
}
