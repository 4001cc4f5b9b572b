/*
 * Each function turns a note number n of at least 1 into its label text, taking no state and
 * calling no other.
 */
#include "office/note_label.h"

#include <cstddef>
#include <utility>

namespace quill::office {

std::string RomanNumeral(long long n, bool upper) {
  static constexpr std::pair<int, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
      {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
      {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  for (const auto& [value, digits] : kDigits) {
    // Greedy: take the largest value that still fits, so 14 gives "x" then "iv".
    while (n >= value) {
      out += digits;
      n -= value;
    }
  }
  if (upper) {
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string RepeatedLetter(long long n, bool upper) {
  // n picks the letter by its place in the 26 and the count by each pass through them: 28 gives
  // "bb".
  const char letter = static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26);
  return std::string(static_cast<std::size_t>((n - 1) / 26 + 1), letter);
}

std::string RepeatedMark(long long n) {
  static constexpr const char* kMarks[] = {"*", "\u2020", "\u2021", "\u00A7"};
  std::string out;
  // n=6 gives the second mark, written twice.
  for (long long i = 0; i <= (n - 1) / 4; ++i) out += kMarks[(n - 1) % 4];
  return out;
}

}  // namespace quill::office
