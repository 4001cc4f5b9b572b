/*
 * Tests the address extractor. ExtractEmailToArray scans text for words holding "@" and ".", keeps
 * those IsValidEmailAddress accepts, and drops any already in the AddressSet it is given,
 * comparing without regard to case. Table cases pin the separator and punctuation rules.
 * Randomized tests compare the one-pass scan with ReplacePunctuation followed by
 * ExtractAtPeriodWords, and IsValidEmailAddress with std::regex on kAddressPattern. AddressSet is
 * checked across growth and clearing.
 */
#include "extract/extract_email.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "support/fake_host.h"

namespace quill {
namespace {

using Words = std::vector<std::string>;

// A fresh set is used on each call, so only repeats within the one text are dropped.
Words Extract(const std::string& text) {
  AddressSet found;
  return ExtractEmailToArray(text, found);
}

struct Case {
  const char* name;
  std::string text;
  Words expected;
};

TEST(ExtractEmailToArray, FindsWhatTheRulesAllowAndNothingElse) {
  const Case cases[] = {
      {"closing period dropped, case kept",
       "Write to First.Last@Example.COM.",
       {"First.Last@Example.COM"}},
      {"angle brackets", "Mail <a@example.org>", {"a@example.org"}},
      {"parentheses", "(b@example.org)", {"b@example.org"}},
      {"double quotes", "\"c@example.org\"", {"c@example.org"}},
      {"single quotes", "'d@example.org'", {"d@example.org"}},
      {"scheme and colon", "mailto:e@example.org", {"e@example.org"}},
      {"trailing comma and semicolon",
       "f@example.org, g@example.org;",
       {"f@example.org", "g@example.org"}},
      {"plus tag fails", "first.last+tag@example.org", {}},
      {"bracketed literal loses its brackets", "user@[192.168.0.1]", {}},
      {"bare IPv4 fails", "user@192.168.0.1", {}},
      {"one-letter last label", "ab@example.c", {}},
      {"trailing hyphen", "sales@example.org-", {}},
      {"two periods: only one dropped", "x@example.org..", {}},
      {"comma joins two",
       "one@example.org,two@example.org",
       {"one@example.org", "two@example.org"}},
      {"CR LF separates",
       "a@example.org\r\nb@example.org",
       {"a@example.org", "b@example.org"}},
      {"tab separates",
       "a@example.org\tb@example.org",
       {"a@example.org", "b@example.org"}},
      {"lone CR separates",
       "a@example.org\rb@example.org",
       {"a@example.org", "b@example.org"}},
      {"lone LF does not", "see\nlost@example.org", {}},
      {"LF after CR LF stays in the word", "x\r\n\nlost@example.org", {}},
      {"typographic quotes stay", "\u201cq@example.org\u201d", {}},
      {"no at sign", "nothing to see. here", {}},
      {"empty", "", {}},
      {"underscore and hyphen start",
       "_a@x-y.example.org -b@example.org",
       {"_a@x-y.example.org", "-b@example.org"}},
      {"period cannot start", ".a@example.org", {}},
      {"non-ASCII fails", "jos\u00e9@example.org", {}},
      {"several at signs", "a@b@example.org", {}},
      {"word between separators", "  a@example.org  ", {"a@example.org"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extract(c.text), c.expected) << c.name;
  }
}

TEST(ExtractEmailToArray, RepeatsAreDroppedAcrossCallsOfOneRun) {
  AddressSet found;
  EXPECT_EQ(ExtractEmailToArray("Info@Example.org and info@example.org", found),
            Words{"Info@Example.org"});
  EXPECT_EQ(ExtractEmailToArray("INFO@EXAMPLE.ORG new@example.org", found),
            Words{"new@example.org"});
  EXPECT_TRUE(found.count("info@example.org"));
}

TEST(ExtractEmailToArray, YieldsOncePerCandidateWord) {
  testing::ScriptedLoop loop;
  AddressSet found;
  ExtractEmailToArray("a@b.cd x y@z w.v a@b.cd @. plain", found, &loop);
  EXPECT_EQ(loop.passes, 3);  // "a@b.cd" twice and "@."
}

// Characters 1 to 127 are each fed in once. ASCII has 32 punctuation characters, and leaving out +
// - . @ _ gives the 27 replaced by spaces, with the length unchanged.
TEST(ReplacePunctuation, TouchesExactlyTheTwentySevenCharacters) {
  std::string all;
  for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
  std::string cleaned = ReplacePunctuation(all);
  ASSERT_EQ(cleaned.size(), all.size());
  int replaced = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (cleaned[i] != all[i]) {
      ++replaced;
      EXPECT_EQ(cleaned[i], ' ');
      EXPECT_TRUE(ispunct(static_cast<unsigned char>(all[i])));
      EXPECT_EQ(std::string("+-.@_").find(all[i]), std::string::npos);
    }
  }
  EXPECT_EQ(replaced, 27);
}

// Extraction scans the raw text in one pass; it must find exactly the words
// that cleaning and then splitting find.
TEST(ExtractEmailToArray, OnePassScanMatchesCleanThenSplit) {
  const std::string alphabet = "ab.@ \t\r\n<>,;:()\"'x-_+";
  std::mt19937 rng(5);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    int length = rng() % 40;
    for (int j = 0; j < length; ++j) text += alphabet[rng() % alphabet.size()];
    std::vector<std::string> expected;
    // The reference path drops one trailing period, then keeps words that hold "@" and "." and
    // pass validation.
    for (std::string w : ExtractAtPeriodWords(ReplacePunctuation(text))) {
      if (w.back() == '.') w.pop_back();
      if (w.find('@') != std::string::npos &&
          w.find('.') != std::string::npos && IsValidEmailAddress(w)) {
        expected.push_back(w);
      }
    }
    // The alphabet is lower case, so plain de-duplication is the set's.
    AddressSet found;
    std::vector<std::string> got = ExtractEmailToArray(text, found);
    std::vector<std::string> unique;
    AddressSet seen;
    for (const auto& w : expected) {
      // The first occurrence is kept, in text order, as the extractor must return it.
      if (seen.insert(w).second) unique.push_back(w);
    }
    ASSERT_EQ(got, unique) << "text: " << text;
  }
}

// The engine must answer exactly as an ECMAScript engine does on this
// pattern: compare against std::regex on random candidates built from the
// characters the pattern cares about.
TEST(IsValidEmailAddress, AgreesWithEcmaScriptRegex) {
  const std::regex reference(std::string(kAddressPattern),
                             std::regex::ECMAScript);
  const std::string alphabet = "aZz09_-.@[]1255249.x\n+\xc3\xa9 ";
  std::mt19937 rng(20261213);
  std::vector<std::string> candidates = {"a@[1.2.3.4]",   "a@[255.255.255.255]",
                                         "a@[256.1.1.1]", "a@[01.2.3.4]",
                                         "a@b.c1",        "a@b.co",
                                         "a@b.co\n",      "a@b..co",
                                         "a@-.co",        "a@[1.2.3.4",
                                         "a@1.2.3.4]",    "a.@b.co",
                                         "a@b.co.uk",     "-@b.co",
                                         "a@[1.2.3.co"};
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    int length = 3 + rng() % 14;
    for (int j = 0; j < length; ++j) s += alphabet[rng() % alphabet.size()];
    candidates.push_back(s);
    // Bias towards well-formed shapes so both answers are exercised.
    candidates.push_back("ab" + s.substr(0, 2) + "@x" + s.substr(2) + ".org");
    // And pieces the pattern is made of, near its edges.
    static const char* const kPieces[] = {
        "a",   "Z9", "_",  "-",   ".",   "@",   "[",      "]",  "0",
        "00",  "1",  "25", "255", "256", "249", "199",    "1a", "com",
        "x-y", "..", "co", "c",   "4]",  "01]", "[1.2.3."};
    // Half the built strings start with "ab@", so the pieces land in the domain part, where most
    // of the pattern's rules apply.
    std::string built = rng() % 2 ? "ab@" : "";
    for (int j = 2 + rng() % 9; j > 0; --j) {
      built += kPieces[rng() % std::size(kPieces)];
    }
    candidates.push_back(built);
  }
  int accepted = 0;
  for (const std::string& s : candidates) {
    // The reference uses regex_search, so the engine must answer as a search with this pattern
    // does, not as a whole-string match.
    bool expected = std::regex_search(s, reference);
    accepted += expected;
    ASSERT_EQ(IsValidEmailAddress(s), expected) << "candidate: " << s;
  }
  // More than 100 accepted candidates show that the accepting side was exercised, not only
  // rejections.
  EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// The set grows past its first table many times; every key stays findable
// and each is new exactly once, whatever its length.
TEST(AddressSet, KeepsEveryKeyAcrossGrowthAndClears) {
  AddressSet set;
  std::vector<std::string> keys;
  // Keys differ in number and carry 0 to 49 extra x characters, so their lengths vary widely
  // across the growth steps.
  for (int i = 0; i < 20000; ++i) {
    keys.push_back("user" + std::to_string(i) + "@example" +
                   std::string(i % 50, 'x') + ".org");
  }
  keys.push_back("");
  for (const std::string& key : keys) EXPECT_TRUE(set.insert(key).second);
  EXPECT_EQ(set.size(), keys.size());
  for (const std::string& key : keys) {
    // A second insert must return the stored key, equal to the one given, and report it as not
    // new.
    auto [stored, fresh] = set.insert(key);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(stored, key);
  }
  // Only numbers 0 to 19999 were inserted, so this key was never added.
  EXPECT_FALSE(set.contains("user20000@example.org"));
  set.clear();
  EXPECT_TRUE(set.empty());
  // After clear, an earlier key is gone and counts as new again.
  EXPECT_EQ(set.count(keys[7]), 0u);
  EXPECT_TRUE(set.insert(keys[7]).second);
}

}  // namespace
}  // namespace quill
