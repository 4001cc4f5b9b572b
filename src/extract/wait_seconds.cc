/*
 * Waits a number of seconds by polling the form's clock and letting the form yield between polls.
 */
#include "extract/wait_seconds.h"

namespace quill {

void WaitSeconds(Form1& form, float seconds) {
  Clock* clock = form.host.clock;
  if (clock == nullptr) return;
  const float start = clock->SecondsSinceMidnight();
  for (;;) {
    const float now = clock->SecondsSinceMidnight();
    float elapsed = now - start;
    // Past midnight the clock restarts at 0: start 86399.5 and now 0.5 give 0.5 + 86400 - 86399.5
    // = 1 second.
    if (now < start) elapsed = now + 86400.0f - start;
    if (elapsed >= seconds) return;
    form.Yield();
  }
}

}  // namespace quill
