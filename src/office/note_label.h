// The pieces of a note's automatic label (footnote and endnote anchors, list
// of notes): every reader numbers notes as the suite shows them.
#pragma once

#include <string>

namespace quill::office {

// n (at least 1) in Roman numerals: "xiv", or "XIV" when `upper`.
std::string RomanNumeral(long long n, bool upper);

// n (at least 1) as letters: a..z, then aa..zz, and so on.
std::string RepeatedLetter(long long n, bool upper);

// n (at least 1) as the marks * † ‡ §, then **, ††, and so on.
std::string RepeatedMark(long long n);

}  // namespace quill::office
