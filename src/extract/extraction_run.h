#pragma once

#include "app/form.h"
#include "extract/wait_seconds.h"

// PushButton7_Click is declared with the other handlers in app/form.h.
