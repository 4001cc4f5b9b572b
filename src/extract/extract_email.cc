#include "extract/extract_email.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "model/error_report.h"

namespace quill {
namespace {

constexpr std::string_view kPunctuation = ",!\"#$%&'()*/:;<=>?[\\]^`{|}~";

constexpr std::array<bool, 256> MakePunctuationTable() {
  std::array<bool, 256> table{};
  for (char c : kPunctuation) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kIsPunctuation = MakePunctuationTable();

// A word ends at TAB, space and CR, and at an LF that completes a CR LF pair;
// an LF on its own stays inside the word. With `punctuation_splits`, the 27
// characters count as the spaces they would have become.
template <bool punctuation_splits>
inline bool IsSeparator(std::string_view text, size_t i) {
  char c = text[i];
  if (c == ' ' || c == '\t' || c == '\r') return true;
  if (punctuation_splits && kIsPunctuation[static_cast<unsigned char>(c)]) {
    return true;
  }
  return c == '\n' && i > 0 && text[i - 1] == '\r';
}

// The words holding both "@" and ".". Only words holding "@" can qualify, so
// jump from one "@" to the next and widen each to its word; every byte is
// looked at no more than twice.
template <bool punctuation_splits, class Word>
void CollectAtPeriodWords(std::string_view text, std::vector<Word>& words) {
  size_t resume = 0;
  while (resume < text.size()) {
    const void* hit =
        std::memchr(text.data() + resume, '@', text.size() - resume);
    if (hit == nullptr) break;
    size_t at = static_cast<const char*>(hit) - text.data();
    size_t begin = at;
    while (begin > resume &&
           !IsSeparator<punctuation_splits>(text, begin - 1)) {
      --begin;
    }
    size_t end = at + 1;
    while (end < text.size() && !IsSeparator<punctuation_splits>(text, end)) {
      ++end;
    }
    std::string_view word = text.substr(begin, end - begin);
    if (word.find('.') != std::string_view::npos) words.emplace_back(word);
    resume = end;
  }
}

// The pattern, judged by hand: it is regular and its parts meet at fixed
// characters, so one pass decides it (RE2 took a lock and a DFA walk for
// every word, the largest cost on address-dense text).
bool IsLocalStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool IsLocalChar(unsigned char c) { return IsLocalStart(c) || c == '.'; }
bool IsLabelChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-';
}
bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// 0 to 255 without a leading zero.
bool IsOctet(std::string_view s) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  if (s.size() > 1 && s[0] == '0') return false;
  int value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  return value <= 255;
}

// What follows the last dot: two letters or more, or an octet and "]".
bool IsTopLevel(std::string_view s) {
  if (s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char c) {
        return IsLetter(static_cast<unsigned char>(c));
      })) {
    return true;
  }
  return s.size() >= 2 && s.back() == ']' && IsOctet(s.substr(0, s.size() - 1));
}

}  // namespace

std::uint64_t AddressSet::Hash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

void AddressSet::PrefetchSlot(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void AddressSet::PrefetchKey(std::uint64_t hash) const {
  if (slots_.empty()) return;
  std::uint64_t slot = slots_[hash & (slots_.size() - 1)];
  if (slot != 0 && (slot >> kOffsetBits) == hash >> kOffsetBits) {
    __builtin_prefetch(arena_.data() + (slot & kOffsetMask) - 1);
  }
}

std::string_view AddressSet::KeyAt(std::uint64_t slot) const {
  std::size_t offset = static_cast<std::size_t>((slot & kOffsetMask) - 1);
  std::uint32_t length;
  std::memcpy(&length, arena_.data() + offset, sizeof length);
  return std::string_view(arena_.data() + offset + sizeof length, length);
}

std::size_t AddressSet::Find(std::string_view key, std::uint64_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::uint64_t tag = hash >> kOffsetBits;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if ((slot >> kOffsetBits) == tag && KeyAt(slot) == key) return i;
  }
}

bool AddressSet::contains(std::string_view key) const {
  return !slots_.empty() && slots_[Find(key, Hash(key))] != 0;
}

void AddressSet::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
  std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = Hash(KeyAt(slot)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::pair<std::string_view, bool> AddressSet::insert(std::string_view key,
                                                     std::uint64_t hash) {
  // At most half full, so that probes stay short.
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  if (key.size() > UINT32_MAX) throw std::length_error("address too long");
  std::size_t i = Find(key, hash);
  if (slots_[i] != 0) return {KeyAt(slots_[i]), false};
  std::uint64_t offset = arena_.size();
  auto length = static_cast<std::uint32_t>(key.size());
  arena_.append(reinterpret_cast<const char*>(&length), sizeof length);
  arena_.append(key);
  slots_[i] = (hash >> kOffsetBits) << kOffsetBits | (offset + 1);
  ++size_;
  return {KeyAt(slots_[i]), true};
}

void AddressSet::clear() {
  slots_.clear();
  arena_.clear();
  size_ = 0;
}

std::string ReplacePunctuation(std::string text) {
  for (char& c : text) {
    if (kIsPunctuation[static_cast<unsigned char>(c)]) c = ' ';
  }
  return text;
}

std::vector<std::string> ExtractAtPeriodWords(std::string_view text,
                                              ErrorSink* errors) {
  Trap trap(errors, ErrorLocation("ExtractEmail1", "ExtractAtPeriodWords"));
  std::vector<std::string> words;
  trap.Run(100, [&] { CollectAtPeriodWords<false>(text, words); });
  return words;
}

bool IsValidEmailAddress(std::string_view candidate) {
  // The local part: everything before the one "@" (no other character of
  // the pattern is an "@").
  std::size_t at = candidate.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  if (!IsLocalStart(static_cast<unsigned char>(candidate[0]))) return false;
  for (std::size_t i = 1; i < at; ++i) {
    if (!IsLocalChar(static_cast<unsigned char>(candidate[i]))) return false;
  }
  std::string_view domain = candidate.substr(at + 1);
  // Both forms end in a dot and then the top level, which holds no dot.
  std::size_t last_dot = domain.rfind('.');
  if (last_dot == std::string_view::npos) return false;
  if (!IsTopLevel(domain.substr(last_dot + 1))) return false;
  std::string_view head = domain.substr(0, last_dot);
  if (!head.empty() && head[0] == '[') {
    // "[" and three octets, each followed by a dot.
    head.remove_prefix(1);
    for (int i = 0; i < 3; ++i) {
      std::size_t dot = head.find('.');
      if (i < 2) {
        if (dot == std::string_view::npos || !IsOctet(head.substr(0, dot))) {
          return false;
        }
        head.remove_prefix(dot + 1);
      } else if (dot != std::string_view::npos || !IsOctet(head)) {
        return false;
      }
    }
    return true;
  }
  // One label or more, each followed by a dot.
  if (head.empty()) return false;
  std::size_t label = 0;
  for (char ch : head) {
    if (ch == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (IsLabelChar(static_cast<unsigned char>(ch))) {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;
}

std::vector<std::string> ExtractEmailToArray(std::string_view text,
                                             AddressSet& found,
                                             MessageLoop* loop,
                                             ErrorSink* errors) {
  Trap trap(errors, ErrorLocation("ExtractEmail1", "ExtractEmailToArray"));
  std::vector<std::string> result;
  // Views into `text`, which outlives them.
  std::vector<std::string_view> words;
  // Cleaning and splitting in one pass: a punctuation character splits
  // exactly as the space it would become, and no word keeps one, so the
  // words come out the same without a cleaned copy of the whole text. The
  // split keeps the splitter's own trap.
  trap.Run(100, [&] {
    Trap split(errors, ErrorLocation("ExtractEmail1", "ExtractAtPeriodWords"));
    split.Run(100, [&] { CollectAtPeriodWords<true>(text, words); });
  });
  // Dense text looks up the run's set for nearly every word, and each lookup
  // misses the cache twice: each word's lower-case form and hash are made
  // a few words ahead, and both misses started then. Only hints: a word is
  // judged as if alone.
  constexpr std::size_t kAhead = 16;
  struct Ahead {
    std::size_t word = SIZE_MAX;  // which word this entry was made for
    std::string lower;
    std::uint64_t hash = 0;
  };
  std::array<Ahead, 2 * kAhead> ring;
  auto prepare = [&](std::size_t j) -> Ahead& {
    Ahead& entry = ring[j % ring.size()];
    if (entry.word == j) return entry;
    std::string_view word = words[j];
    if (!word.empty() && word.back() == '.') word.remove_suffix(1);
    entry.word = SIZE_MAX;
    entry.lower.assign(word);
    for (char& c : entry.lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    entry.hash = AddressSet::Hash(entry.lower);
    entry.word = j;
    return entry;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    trap.Run(104, [&] {
      if (loop != nullptr) loop->DoEvents();
    });
    trap.Run(106, [&] {
      if (i + kAhead < words.size()) {
        found.PrefetchSlot(prepare(i + kAhead).hash);
      }
      if (i + kAhead / 2 < words.size()) {
        found.PrefetchKey(prepare(i + kAhead / 2).hash);
      }
      if (!word.empty() && word.back() == '.') word.remove_suffix(1);
      if (word.find('@') == std::string_view::npos ||
          word.find('.') == std::string_view::npos) {
        return;
      }
      if (!IsValidEmailAddress(word)) return;
      Ahead& entry = prepare(i);
      if (!found.insert(entry.lower, entry.hash).second) return;
      result.emplace_back(word);
    });
  }
  return result;
}

}  // namespace quill
