// LibreOffice against the built-in reader on the same documents, and the
// office's start-up time.
//   libreoffice_bench ROUNDS FILE...
// Prints documents per second for each back end over the files that both
// read, and the time of three fresh starts (new profile) and three restarts
// (used profile).
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "office/document_reader.h"
#include "office/libreoffice/libreoffice.h"

namespace {

double Now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill::office;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS FILE...\n", argv[0]);
    return 2;
  }
  if (!LibreOfficeInstalled()) {
    std::fprintf(stderr, "LibreOffice is not available\n");
    return 1;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<std::string> files(argv + 2, argv + argc);

  // Start-up: a first read of a small document, less a warm read of it.
  const std::string& probe = files.front();
  double fresh = 0, restart = 0;
  for (int i = 0; i < 3; ++i) {
    LibreOffice office;
    double t0 = Now();
    office.Read(probe);
    double t1 = Now();
    office.Read(probe);
    double t2 = Now();
    fresh += (t1 - t0) - (t2 - t1);
  }
  {
    // The same profile again: restart the office by killing it.
    LibreOffice office;
    office.Read(probe);
    for (int i = 0; i < 3; ++i) {
      double t0 = Now();
      office.Read(probe);
      double warm = Now() - t0;
      ::kill(office.ProcessId(), SIGKILL);
      t0 = Now();
      office.Read(probe);
      restart += (Now() - t0) - warm;
    }
  }

  // Only what both read, so that the two figures cover the same work.
  LibreOffice office;
  std::vector<std::string> both;
  for (const std::string& file : files) {
    if (ReadDocumentText(file) && office.Read(file)) both.push_back(file);
  }
  double t0 = Now();
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& file : both) ReadDocumentText(file);
  }
  const double builtin = Now() - t0;
  t0 = Now();
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& file : both) office.Read(file);
  }
  const double suite = Now() - t0;
  const double n = static_cast<double>(both.size()) * rounds;
  std::printf("documents read by both: %zu, rounds: %d\n", both.size(), rounds);
  std::printf("built-in reader: %.0f documents/s\n", n / builtin);
  std::printf("LibreOffice:     %.1f documents/s (%.1f ms each)\n", n / suite,
              1000 * suite / n);
  std::printf("office start, fresh profile: %.2f s; used profile: %.2f s\n",
              fresh / 3, restart / 3);
  return 0;
}
