// Path handling: the one form of built paths, the folder scan's name tests
// and wildcards, and the file URL the built-in suite is handed. The input is
// split at its first NUL: a name, then a pattern.
#include "fuzz_common.h"
#include "input/add_folder.h"
#include "input/normalize_path.h"
#include "office/builtin_suite.h"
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

  try {
    const std::string path = quill::office::PathFromFileUrl(name);
    if ("file://" + path != name) quill::fuzz::Broken("URL path changed");
  } catch (const quill::Error&) {
  }
  return 0;
}
