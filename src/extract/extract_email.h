// The address extractor: turns one document's whole text into the addresses
// in it that the current run has not reported yet.
//
// Cleaning turns 27 punctuation characters into spaces; splitting cuts at
// CR LF, TAB, lone CR and space and keeps words holding "@" and "."; one
// trailing period is dropped; a fixed pattern judges; the run-wide set of
// lower-case forms drops repeats across all documents of a run.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/host.h"

namespace quill {

// Lower-case forms of the addresses a run has already appended.
using AddressSet = std::unordered_set<std::string>;

// The fixed address pattern, ECMAScript syntax.
inline constexpr std::string_view kAddressPattern =
    R"(^([a-zA-Z0-9_\-])([a-zA-Z0-9_\-\.]*)@(\[((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\.){3}|((([a-zA-Z0-9\-]+)\.)+))([a-zA-Z]{2,}|(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\])$)";

// Each of the 27 characters becomes one space; the length does not change.
std::string ReplacePunctuation(std::string text);

// The words of `text` that hold both "@" and ".", in text order.
std::vector<std::string> ExtractAtPeriodWords(std::string_view text,
                                              ErrorSink* errors = nullptr);

// True when the whole candidate matches kAddressPattern.
bool IsValidEmailAddress(std::string_view candidate);

// The addresses of `text` new to the run, in order of appearance, letter
// case as written; their lower-case forms are added to `found`. Yields to
// `loop` once per word that holds "@" and ".".
std::vector<std::string> ExtractEmailToArray(std::string_view text,
                                             AddressSet& found,
                                             MessageLoop* loop = nullptr,
                                             ErrorSink* errors = nullptr);

}  // namespace quill
