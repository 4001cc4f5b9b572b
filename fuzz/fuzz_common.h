// Shared helpers for the fuzz targets. Each target is one *_fuzz.cc file in
// this folder with a seed folder of the same name under corpus/; the build
// and `make fuzz` pick new ones up without further wiring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "office/document_reader.h"

namespace quill::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A crash that names what broke, for the properties a target checks.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

// Every reader result is well formed: text only on success, a description
// only on failure.
inline void CheckResult(const office::ReadResult& result) {
  if (result.status == office::ReadStatus::kOk) {
    if (!result.description.empty()) Broken("description on success");
  } else {
    if (!result.text.empty()) Broken("text on failure");
    if (result.description.empty()) Broken("failure without a description");
  }
}

// Limits small enough that the fuzzer's memory and time limits measure our
// code, not the size of the legitimate output.
inline office::ReadLimits FuzzLimits() {
  office::ReadLimits limits;
  limits.max_file_bytes = 8u << 20;
  limits.max_part_bytes = 16u << 20;
  limits.max_text_bytes = 16u << 20;
  return limits;
}

}  // namespace quill::fuzz
