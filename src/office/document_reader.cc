#include "office/document_reader.h"

#include <errno.h>
#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "office/reader_docx.h"
#include "office/reader_doc.h"
#include "office/reader_odf_text.h"
#include "office/reader_plain_text.h"
#include "office/reader_rtf.h"

namespace quill::office {
namespace {

using internal::EnableReparseDeferral;
using internal::OdfTextCollector;

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kEmptyZipMagic = "PK\x05\x06";
constexpr std::string_view kOle2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// Word for Windows 1 and 2 and Word for DOS come before OLE2 containers.
constexpr std::string_view kWinWord2Magic = "\xDB\xA5";
constexpr std::string_view kWordDosMagic{"\x31\xBE\x00\x00", 4};
constexpr std::string_view kNeedsSuite =
    "This kind of document (Word for DOS, or another compound file) needs "
    "LibreOffice.";

// libzip turns the DOS time of every entry into a time_t with mktime(), and
// glibc's mktime() looks at the time-zone file again at each call unless TZ
// is set: some sixteen reads per document. Naming the system's own zone,
// once, before any thread starts, keeps every time as it was and spares them.
[[maybe_unused]] const bool kTimeZoneNamed = [] {
  if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
  return true;
}();

ReadResult Fail(ReadStatus status, std::string description) {
  return {status, "", std::move(description)};
}

std::string MiB(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Streams one member through `consume(data, size)`, which returns false to
// stop. The declared size is not trusted: what counts is what inflates.
template <typename Consume>
ReadResult StreamMember(zip_t* zip, zip_int64_t index, std::string_view name,
                        const ReadLimits& limits, Consume consume) {
  ZipFilePtr file(zip_fopen_index(zip, index, 0));
  if (!file) {
    int code = zip_error_code_zip(zip_get_error(zip));
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) {
      return Fail(ReadStatus::kEncrypted,
                  "The document is password-protected.");
    }
    return Fail(ReadStatus::kCorrupt,
                "The document is damaged: its part " + std::string(name) +
                    " cannot be opened (" + zip_strerror(zip) + ").");
  }
  // The pieces grow as the member goes on, so that a token spanning many of
  // them (one huge attribute, say) is rescanned by the parser a logarithmic
  // number of times, not once per piece. Memory stays bounded by the largest.
  // A small member, as most are, comes in one piece of its declared size
  // (one byte more, to see that it ends there).
  constexpr std::size_t kFirstPiece = 64 * 1024;
  constexpr std::size_t kLargestPiece = 8 << 20;
  std::size_t piece = kFirstPiece;
  zip_stat_t stat;
  if (zip_stat_index(zip, index, 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) && stat.size < kFirstPiece) {
    piece = static_cast<std::size_t>(stat.size) + 1;
  }
  std::unique_ptr<char[]> buffer(new char[piece]);
  std::uint64_t total = 0;
  for (;;) {
    zip_int64_t got = zip_fread(file.get(), buffer.get(), piece);
    if (got < 0) {
      return Fail(ReadStatus::kCorrupt,
                  "The document is damaged: its part " + std::string(name) +
                      " cannot be read (" + zip_file_strerror(file.get()) +
                      ").");
    }
    total += static_cast<std::uint64_t>(got);
    if (total > limits.max_part_bytes) {
      return Fail(ReadStatus::kTooLarge,
                  "The document's part " + std::string(name) +
                      " unpacks to more than the reader's limit of " +
                      MiB(limits.max_part_bytes) + ".");
    }
    bool last = got == 0;
    if (!consume(buffer.get(), static_cast<std::size_t>(got), last) || last) {
      break;
    }
    if (static_cast<std::size_t>(got) == piece && piece < kLargestPiece) {
      piece = std::max(piece * 2, kFirstPiece);
      buffer.reset(new char[piece]);
    }
  }
  return {};
}

// Whether META-INF/manifest.xml lists the text part as encrypted.
class ManifestScan {
 public:
  explicit ManifestScan(const ReadLimits& limits)
      : limits_(limits), parser_(XML_ParserCreate(nullptr)) {
    if (!parser_) return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ManifestScan::OnStart,
                          &ManifestScan::OnEnd);
    XML_SetEntityDeclHandler(parser_, &ManifestScan::OnEntityDecl);
    EnableReparseDeferral(parser_);
  }
  ~ManifestScan() {
    if (parser_) XML_ParserFree(parser_);
  }
  bool Feed(const char* data, std::size_t size, bool last) {
    return parser_ && XML_Parse(parser_, data, static_cast<int>(size), last) ==
                          XML_STATUS_OK;
  }
  bool text_encrypted() const { return text_encrypted_; }
  bool too_deep() const { return too_deep_; }

 private:
  static std::string_view Local(const XML_Char* name) {
    std::string_view full(name);
    auto colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
  }
  static void XMLCALL OnStart(void* data, const XML_Char* name,
                              const XML_Char** attrs) {
    auto* self = static_cast<ManifestScan*>(data);
    if (++self->depth_ > self->limits_.max_nesting) {
      self->too_deep_ = true;
      XML_StopParser(self->parser_, XML_FALSE);
      return;
    }
    std::string_view local = Local(name);
    if (local == "file-entry") {
      self->in_text_entry_ = false;
      for (int i = 0; attrs[i]; i += 2) {
        if (Local(attrs[i]) != "full-path") continue;
        std::string_view path(attrs[i + 1]);
        self->in_text_entry_ =
            path == "content.xml" || path == "encrypted-package";
      }
      return;
    }
    if (local == "encryption-data" && self->in_text_entry_) {
      self->text_encrypted_ = true;
    }
  }
  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* self = static_cast<ManifestScan*>(data);
    --self->depth_;
    if (Local(name) == "file-entry") self->in_text_entry_ = false;
  }
  static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int,
                                   const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
    XML_StopParser(static_cast<ManifestScan*>(data)->parser_, XML_FALSE);
  }

  const ReadLimits& limits_;
  XML_Parser parser_;
  int depth_ = 0;
  bool in_text_entry_ = false;
  bool text_encrypted_ = false;
  bool too_deep_ = false;
};

// Nearly every manifest says nothing of encryption; only one that names
// encryption data (or is not ASCII-compatible, as UTF-16 is) is worth a
// parser. Finds the name across the pieces' edges.
class EncryptionMention {
 public:
  bool Feed(const char* data, std::size_t size) {
    std::string_view piece(data, size);
    if (first_) {
      first_ = false;
      std::string_view head = piece.substr(0, 4);
      if (head.find('\0') != std::string_view::npos ||
          head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE")) {
        found_ = true;
      }
    }
    if (found_) return false;
    // The tail of the last piece with the head of this one, then this one.
    constexpr std::size_t kKeep = kName.size() - 1;
    std::string edge = carry_;
    edge.append(piece.substr(0, kKeep));
    found_ = edge.find(kName) != std::string::npos ||
             piece.find(kName) != std::string_view::npos;
    if (piece.size() >= kKeep) {
      carry_.assign(piece.substr(piece.size() - kKeep));
    } else {
      carry_.append(piece);
      if (carry_.size() > kKeep) carry_.erase(0, carry_.size() - kKeep);
    }
    return !found_;
  }
  bool found() const { return found_; }

 private:
  static constexpr std::string_view kName = "encryption-data";
  std::string carry_;
  bool first_ = true;
  bool found_ = false;
};

bool IsWriterMimeType(std::string_view type) {
  return type.starts_with("application/vnd.oasis.opendocument.text") ||
         type.starts_with("application/vnd.sun.xml.writer");
}

ReadResult ReadPackage(std::string_view bytes, const ReadLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return Fail(ReadStatus::kTooLarge, "Out of memory while reading the zip.");
  }
  ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!zip) {
    zip_source_free(source);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Fail(ReadStatus::kCorrupt,
                "The document is damaged: it is not a readable zip archive (" +
                    why + ").");
  }
  zip_error_fini(&error);

  zip_int64_t mimetype = zip_name_locate(zip.get(), "mimetype", 0);
  if (mimetype >= 0) {
    std::string type;
    ReadLimits small = limits;
    small.max_part_bytes = 4096;
    ReadResult read =
        StreamMember(zip.get(), mimetype, "mimetype", small,
                     [&](const char* data, std::size_t size, bool) {
                       type.append(data, size);
                       return true;
                     });
    if (read && !type.empty() && !IsWriterMimeType(type)) {
      return Fail(
          ReadStatus::kUnsupported,
          "This is not a text document (" + type + "); it needs LibreOffice.");
    }
  }

  zip_int64_t manifest = zip_name_locate(zip.get(), "META-INF/manifest.xml", 0);
  if (manifest >= 0) {
    EncryptionMention mention;
    ReadResult read =
        StreamMember(zip.get(), manifest, "META-INF/manifest.xml", limits,
                     [&](const char* data, std::size_t size, bool) {
                       return mention.Feed(data, size);
                     });
    if (read.status == ReadStatus::kTooLarge) return read;
    if (mention.found()) {
      ManifestScan scan(limits);
      read = StreamMember(zip.get(), manifest, "META-INF/manifest.xml", limits,
                          [&](const char* data, std::size_t size, bool last) {
                            return scan.Feed(data, size, last);
                          });
      if (read.status == ReadStatus::kTooLarge) return read;
      if (scan.too_deep()) {
        return Fail(ReadStatus::kTooLarge,
                    "The document's manifest is nested deeper than the "
                    "reader's limit of " +
                        std::to_string(limits.max_nesting) + " levels.");
      }
      if (scan.text_encrypted()) {
        return Fail(ReadStatus::kEncrypted,
                    "The document is password-protected.");
      }
    }
  }

  zip_int64_t content = zip_name_locate(zip.get(), "content.xml", 0);
  if (content < 0) {
    if (internal::IsOpcPackage(zip.get())) {
      return internal::ReadWordPackage(zip.get(), limits);
    }
    if (zip_name_locate(zip.get(), "word/document.xml", 0) >= 0) {
      return Fail(ReadStatus::kUnsupported, std::string(kNeedsSuite));
    }
    return Fail(ReadStatus::kNotADocument,
                "This zip archive is not a text document: it has no "
                "content.xml.");
  }
  OdfTextCollector collector(limits);
  ReadResult read =
      StreamMember(zip.get(), content, "content.xml", limits,
                   [&](const char* data, std::size_t size, bool last) {
                     return collector.Feed(data, size, last);
                   });
  if (!read) return read;
  if (collector.status() != ReadStatus::kOk) {
    return Fail(collector.status(), collector.description());
  }
  return {ReadStatus::kOk, collector.TakeText(), ""};
}

ReadResult TextTooLarge(const ReadLimits& limits) {
  return Fail(ReadStatus::kTooLarge,
              "The document's text is larger than the reader's limit of " +
                  MiB(limits.max_text_bytes) + ".");
}

// Plain text, converted in the caller's buffer where it hands one over.
ReadResult ReadPlainText(std::string_view bytes, std::string* owned,
                         const ReadLimits& limits) {
  std::string copy;
  std::string& text = owned ? *owned : copy;
  if (!owned) copy.assign(bytes);
  if (!internal::PlainTextToParagraphs(text, limits.max_text_bytes)) {
    return TextTooLarge(limits);
  }
  return {ReadStatus::kOk, std::move(text), ""};
}

// A flat document is one XML file whose root is office:document. Other XML
// (or HTML) is for the suite's own filters; what is not XML at all after the
// first "<" is plain text.
ReadResult ReadXmlOrText(std::string_view bytes, std::string* owned,
                         const ReadLimits& limits) {
  OdfTextCollector collector(limits);
  collector.Feed(bytes.data(), bytes.size(), true);
  if (!collector.saw_root()) {
    // What the reader refuses (entities, a limit) stays refused; only XML
    // that is not well formed is taken for text.
    if (collector.refused()) {
      return Fail(collector.status(), collector.description());
    }
    return ReadPlainText(bytes, owned, limits);
  }
  if (!collector.root_is_flat_document()) {
    return Fail(ReadStatus::kUnsupported,
                "This XML file is not an OpenDocument text document; it needs "
                "LibreOffice.");
  }
  if (collector.status() != ReadStatus::kOk) {
    return Fail(collector.status(), collector.description());
  }
  return {ReadStatus::kOk, collector.TakeText(), ""};
}

bool StartsLikeXml(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  auto first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<';
}

// Decides the format by content. `owned`, when given, holds `bytes` and may
// be reused for the text.
ReadResult ReadAnyDocument(std::string_view bytes, std::string* owned,
                           const ReadLimits& limits) {
  if (bytes.size() > limits.max_file_bytes) {
    return Fail(ReadStatus::kTooLarge,
                "The document is larger than the reader's limit of " +
                    MiB(limits.max_file_bytes) + ".");
  }
  // The suite opens an empty file as an empty text document.
  if (bytes.empty()) return {};
  if (bytes.starts_with(kZipMagic) || bytes.starts_with(kEmptyZipMagic)) {
    return ReadPackage(bytes, limits);
  }
  if (internal::LooksLikeRtf(bytes)) return internal::ReadRtf(bytes, limits);
  if (IsWordBinary(bytes)) return ReadWordBinary(bytes, limits);
  if (bytes.starts_with(kOle2Magic) || bytes.starts_with(kWinWord2Magic) ||
      bytes.starts_with(kWordDosMagic)) {
    return Fail(ReadStatus::kUnsupported, std::string(kNeedsSuite));
  }
  if (!internal::LooksLikeText(bytes)) {
    return Fail(ReadStatus::kNotADocument,
                "This file is not a document the reader recognises.");
  }
  if (StartsLikeXml(bytes)) return ReadXmlOrText(bytes, owned, limits);
  return ReadPlainText(bytes, owned, limits);
}

}  // namespace

ReadResult ReadDocumentBytes(std::string_view bytes, const ReadLimits& limits) {
  return ReadAnyDocument(bytes, nullptr, limits);
}

ReadResult ReadDocumentText(const std::string& path, const ReadLimits& limits) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    struct stat info;
    if (err == ENOENT || err == ENOTDIR || path.empty()) {
      return Fail(ReadStatus::kNotFound, "The file does not exist: " + path);
    }
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return Fail(ReadStatus::kNotAFile, "This is not a file: " + path);
    }
    return Fail(ReadStatus::kUnreadable, "The file cannot be read (" +
                                             std::string(std::strerror(err)) +
                                             "): " + path);
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return Fail(ReadStatus::kNotAFile, "This is not a file: " + path);
  }
  if (static_cast<std::uint64_t>(info.st_size) > limits.max_file_bytes) {
    return Fail(ReadStatus::kTooLarge,
                "The document is larger than the reader's limit of " +
                    MiB(limits.max_file_bytes) + ": " + path);
  }
  // Read to the end rather than trusting st_size, within the file limit.
  // The slack lets plain text with LF line ends become CR LF text in the
  // same buffer.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size) +
                static_cast<std::size_t>(info.st_size) / 8 + 16);
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(ReadStatus::kUnreadable,
                  "The file cannot be read (" +
                      std::string(std::strerror(errno)) + "): " + path);
    }
    if (got == 0) break;
    if (bytes.size() + got > limits.max_file_bytes) {
      return Fail(ReadStatus::kTooLarge,
                  "The document is larger than the reader's limit of " +
                      MiB(limits.max_file_bytes) + ": " + path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return ReadAnyDocument(bytes, &bytes, limits);
}

}  // namespace quill::office
