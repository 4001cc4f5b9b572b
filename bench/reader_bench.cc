// Reads the given documents N times with the built-in reader, for
// bench/reader_bench.sh. Usage: reader_bench [-n N] [--text] FILE...
// (or --files-from LIST, one path a line).
// With --text it prints each document's text instead (LF for CR LF), which
// is handy to compare with the office suite's output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "office/document_reader.h"

int main(int argc, char** argv) {
  int rounds = 1;
  bool print = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-n" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--files-from" && i + 1 < argc) {
      std::ifstream list(argv[++i]);
      for (std::string line; std::getline(list, line);) files.push_back(line);
    } else if (arg == "--text") {
      print = true;
    } else {
      files.push_back(arg);
    }
  }
  std::size_t failures = 0;
  std::size_t chars = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& file : files) {
      quill::office::ReadResult result = quill::office::ReadDocumentText(file);
      if (!result) {
        ++failures;
        if (print)
          std::fprintf(stderr, "%s: %s\n", file.c_str(),
                       result.description.c_str());
        continue;
      }
      chars += result.text.size();
      if (print) {
        std::string text;
        for (std::size_t k = 0; k < result.text.size(); ++k) {
          if (result.text[k] == '\r' && k + 1 < result.text.size() &&
              result.text[k + 1] == '\n')
            continue;
          text.push_back(result.text[k]);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
      }
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  if (!print) {
    std::size_t documents = files.size() * static_cast<std::size_t>(rounds);
    std::printf(
        "%zu documents in %.3f s: %.1f documents/s, %.4f ms each (%zu failed, "
        "%zu bytes of text)\n",
        documents, seconds, documents / seconds, 1000 * seconds / documents,
        failures, chars);
  }
  return 0;
}
