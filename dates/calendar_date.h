// The whole-day date value and every date operation and display text the program uses.
// Knows nothing of windows; callers decide what a failure means for them (mostly: skip the step).
#pragma once

#include "dates/clock.h"
#include "dates/date_text.h"
#include "dates/date_value.h"
