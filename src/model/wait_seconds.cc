#include "model/wait_seconds.h"

#include <algorithm>

namespace quill {

void WaitSeconds(Form1& form, float seconds) {
  Clock* clock = form.host.clock;
  if (clock == nullptr) return;
  const float start = clock->SecondsSinceMidnight();
  for (;;) {
    const float now = clock->SecondsSinceMidnight();
    float elapsed = now - start;
    if (now < start) elapsed = now + 86400.0f - start;
    if (elapsed >= seconds) return;
    // Short naps: the window stays as responsive as with a busy loop.
    const int remaining_ms = static_cast<int>((seconds - elapsed) * 1000.0f);
    if (form.host.loop != nullptr) {
      form.host.loop->Idle(std::clamp(remaining_ms, 1, 10));
    }
  }
}

}  // namespace quill
