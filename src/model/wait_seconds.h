#pragma once

#include "model/form.h"

namespace quill {

// Waits `seconds` by the host clock while serving the message loop, so the
// window stays usable. A wait that spans midnight still lasts its length.
void WaitSeconds(Form1& form, float seconds);

}  // namespace quill
