// The address extractor: turns one document's whole text into the addresses
// in it that the current run has not reported yet.
//
// Cleaning turns 27 punctuation characters into spaces; splitting cuts at
// CR LF, TAB, lone CR and space and keeps words holding "@" and "."; one
// trailing period is dropped; a fixed pattern judges; the run-wide set of
// lower-case forms drops repeats across all documents of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace quill {

// Lower-case forms of the addresses a run has already appended. On
// address-dense text every candidate is looked up here, so the set is laid
// out for few cache misses: the keys in one arena, each slot of an
// open-addressing table holding a key's place and a piece of its hash.
class AddressSet {
 public:
  // Adds `key`; `second` is true when it was not there yet. The view is
  // valid until the next insert().
  std::pair<std::string_view, bool> insert(std::string_view key) {
    return insert(key, Hash(key));
  }
  std::pair<std::string_view, bool> insert(std::string_view key,
                                           std::uint64_t hash);
  bool contains(std::string_view key) const;
  std::size_t count(std::string_view key) const { return contains(key); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  static std::uint64_t Hash(std::string_view key);
  // Hints for a lookup soon to come, to overlap its cache misses with other
  // work: first the table slot, then (once that is in) the key it names.
  void PrefetchSlot(std::uint64_t hash) const;
  void PrefetchKey(std::uint64_t hash) const;

 private:
  static constexpr int kOffsetBits = 40;
  static constexpr std::uint64_t kOffsetMask = (1ull << kOffsetBits) - 1;

  // The slot holding `key`, or the empty slot where it would go.
  std::size_t Find(std::string_view key, std::uint64_t hash) const;
  std::string_view KeyAt(std::uint64_t slot) const;
  void Grow();

  std::vector<std::uint64_t> slots_;  // 0 empty; else tag << 40 | offset + 1
  std::string arena_;                 // each key: 4-byte length, then bytes
  std::size_t size_ = 0;
};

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
