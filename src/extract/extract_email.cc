#include "extract/extract_email.h"

#include <re2/re2.h>

#include <array>
#include <cstring>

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

const RE2& AddressPattern() {
  // Latin-1 so that every byte is one character, as the pattern's ASCII
  // classes expect; any byte outside them fails the match.
  static const RE2* pattern = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    options.set_max_mem(64 << 20);
    return new RE2(std::string(kAddressPattern), options);
  }();
  return *pattern;
}

}  // namespace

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
  return RE2::FullMatch(candidate, AddressPattern());
}

std::vector<std::string> ExtractEmailToArray(std::string_view text,
                                             AddressSet& found,
                                             MessageLoop* loop,
                                             ErrorSink* errors) {
  Trap trap(errors, ErrorLocation("ExtractEmail1", "ExtractEmailToArray"));
  std::vector<std::string> result;
  // Views into `text`, which outlives them.
  std::vector<std::string_view> words;
  std::string lower;
  // Cleaning and splitting in one pass: a punctuation character splits
  // exactly as the space it would become, and no word keeps one, so the
  // words come out the same without a cleaned copy of the whole text. The
  // split keeps the splitter's own trap.
  trap.Run(100, [&] {
    Trap split(errors, ErrorLocation("ExtractEmail1", "ExtractAtPeriodWords"));
    split.Run(100, [&] { CollectAtPeriodWords<true>(text, words); });
  });
  for (std::string_view word : words) {
    trap.Run(104, [&] {
      if (loop != nullptr) loop->DoEvents();
    });
    trap.Run(106, [&] {
      if (!word.empty() && word.back() == '.') word.remove_suffix(1);
      if (word.find('@') == std::string_view::npos ||
          word.find('.') == std::string_view::npos) {
        return;
      }
      if (!IsValidEmailAddress(word)) return;
      lower.assign(word);
      for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (!found.insert(lower).second) return;
      result.emplace_back(word);
    });
  }
  return result;
}

}  // namespace quill
