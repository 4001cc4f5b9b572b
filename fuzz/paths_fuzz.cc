// Path handling: the one form of built paths, the folder scan's name tests
// and wildcards, and the file URLs the suites are handed. The input is
// split at its first NUL: a name, then a pattern.
#include "fuzz_common.h"
#include "input/add_folder.h"
#include "input/normalize_path.h"
#include "office/file_url.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input = quill::fuzz::AsText(data, size);
  const std::size_t nul = input.find('\0');
  const std::string name(input.substr(0, nul));
  const std::string pattern(
      nul == std::string_view::npos ? "*.*" : input.substr(nul + 1));

  const std::string normal = quill::NormalizePath(name);
  if (normal.size() > name.size()) quill::fuzz::Broken("path grew");
  if (normal.starts_with("//")) quill::fuzz::Broken("leading //");

  quill::HasUnsafeCharacters(name);
  const bool matches = quill::MatchesWildcard(name, pattern);
  if (!quill::MatchesWildcard(name, "*.*")) {
    quill::fuzz::Broken("*.* refused a name");
  }
  if (pattern == name && name.find_first_of("*?") == name.npos && !matches) {
    quill::fuzz::Broken("a name does not match itself");
  }

  // Any absolute path survives the trip through its file URL.
  if (name.starts_with("/")) {
    const std::string url = quill::office::FileUrlFromPath(name);
    if (quill::office::PathFromFileUrl(url) != name) {
      quill::fuzz::Broken("URL path changed");
    }
  }
  try {
    quill::office::PathFromFileUrl(name);
  } catch (const quill::Error&) {
  }
  return 0;
}
