// LibreOffice as a document reader: one office process per LibreOffice
// object, started headless on first use with a profile and pipe of its own,
// reused for every document, restarted when it dies, hangs or has read many
// documents, and ended (profile removed) when the object goes.
//
// This header carries no UNO types, so the rest of the program builds the
// same with or without LibreOffice's SDK; without it LibreOfficeBuilt() is
// false and every read fails saying so.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "office/document_reader.h"

namespace quill::office {

struct LibreOfficeOptions {
  // One document's limit (load, text and close), and the start-up's.
  double timeout_seconds = 60;
  // A fresh office after this many documents keeps its memory bounded.
  int restart_every = 300;
  // Seconds on a steady clock; empty: std::chrono::steady_clock.
  std::function<double()> now;
  // Called over and over while a call into the office is under way, e.g. to
  // serve the window's message loop; empty: the caller just waits.
  std::function<void()> serve;
};

// Whether this program was built with LibreOffice support.
bool LibreOfficeBuilt();
// Built, and the office program with its Writer module is on this machine.
// Cheap: looks for files only. The environment variable
// QUILL_WITHOUT_LIBREOFFICE (non-empty) makes it false.
bool LibreOfficeInstalled();

// A document held open in the office between Open and Close.
class OpenDocument;

class LibreOffice {
 public:
  explicit LibreOffice(LibreOfficeOptions options = {});
  ~LibreOffice();
  LibreOffice(const LibreOffice&) = delete;
  LibreOffice& operator=(const LibreOffice&) = delete;

  // Loads the document at `url` (a file URL) hidden and read-only and takes
  // its text in the Windows form (paragraphs CR LF, line breaks LF). The
  // document stays open until Close. A dead office is restarted and the
  // load tried once more; a load over the limit is abandoned and the office
  // restarted. Never throws.
  ReadResult Open(const std::string& url, std::shared_ptr<OpenDocument>& doc);
  // Closes a document Open gave; harmless when its office has gone since.
  void Close(std::shared_ptr<OpenDocument>& doc);

  // Open and Close together, for a file-system path.
  ReadResult Read(const std::string& path);

  // For tests: the office's process id (0 when none runs) and how many
  // times an office was started.
  int ProcessId() const;
  int Starts() const;

  void SetServe(std::function<void()> serve);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Ends every office this process started and removes their profiles. For
// the end of the program outside normal unwinding (a signal, exit()).
void StopAllOffices();

// On SIGINT, SIGTERM or SIGHUP, stops the offices, then ends the program
// with the signal's usual status. Call it once, early in main.
void StopOfficesOnSignals();

}  // namespace quill::office
