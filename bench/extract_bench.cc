// Extractor throughput on prose and on address-dense text.
//   extract_bench DIR   writes prose.txt and dense.txt into DIR (so that other
//                       tools can be timed on the same bytes) and prints MB/s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "extract/extract_email.h"

namespace {

// Builds at least the given number of bytes from a fixed-seed generator, so every run gives the
// same bytes. The loop stops after the token that crosses the size, and the 64 spare bytes
// reserved cover that last token and its separator. Dense text makes every third token an address
// and prose every 1500th, and every twelfth token is followed by CR LF, the rest by a space.
std::string MakeText(bool dense, size_t bytes) {
  static const char* kWords[] = {"the",     "quarterly", "report", "was",
                                 "sent",    "to",        "every",  "member",
                                 "of",      "committee", "before", "Monday,",
                                 "(draft)", "and",       "notes:", "pages"};
  std::mt19937 rng(7);
  std::string text;
  text.reserve(bytes + 64);
  int n = 0;
  while (text.size() < bytes) {
    ++n;
    if (dense ? n % 3 == 0 : n % 1500 == 0) {
      text += "<person" + std::to_string(rng() % 5000) + ".name@dept" +
              std::to_string(rng() % 50) + ".example.org>";
    } else {
      text += kWords[rng() % 16];
    }
    text += n % 12 == 0 ? "\r\n" : " ";
  }
  return text;
}

// Best of five timed extractions, in millions of bytes per second. Each round gets an empty
// AddressSet, so every round finds the same addresses and found_count holds the last round's
// count.
double MegabytesPerSecond(const std::string& text, size_t* found_count) {
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    quill::AddressSet found;
    auto start = std::chrono::steady_clock::now();
    auto addresses = quill::ExtractEmailToArray(text, found);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    *found_count = addresses.size();
    best = std::max(best, text.size() / 1e6 / seconds);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  const size_t kBytes = 64u << 20;
  for (bool dense : {false, true}) {
    std::string name = dense ? "dense" : "prose";
    std::string text = MakeText(dense, kBytes);
    // Binary mode keeps the CR LF pairs, so the file holds exactly the bytes that are timed.
    std::ofstream(dir + "/" + name + ".txt", std::ios::binary) << text;
    size_t found = 0;
    double rate = MegabytesPerSecond(text, &found);
    std::printf("%s\t%.1f MB/s\t%zu bytes\t%zu new addresses\n", name.c_str(),
                rate, text.size(), found);
  }
  return 0;
}
