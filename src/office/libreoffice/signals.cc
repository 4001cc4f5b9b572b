#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "office/libreoffice/libreoffice.h"

namespace quill::office {
namespace {

// The handler only passes the signal on: the cleanup runs on a thread of
// its own, where removing folders is allowed.
int signal_pipe[2] = {-1, -1};

void PassOn(int signal_number) {
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  [[maybe_unused]] ssize_t ignored = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

void StopOfficesOnSignals() {
  if (signal_pipe[0] >= 0 || ::pipe2(signal_pipe, O_CLOEXEC) != 0) return;
  // Handlers, not a blocked mask: a mask would pass on to every program
  // started from here (the browser the window opens, say).
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  std::thread([] {
    unsigned char byte = 0;
    while (::read(signal_pipe[0], &byte, 1) != 1) {
    }
    StopAllOffices();
    // End the way the signal would have ended the program.
    ::signal(byte, SIG_DFL);
    ::raise(byte);
    ::_exit(128 + byte);
  }).detach();
}

}  // namespace quill::office
