// Today's date by the system clock, with a hook that lets tests fix it.
#pragma once

#include <optional>

#include "dates/date_value.h"

namespace dates {

// Today by the local system clock, read afresh at every call.
CalendarDate CurrentDate();
// Makes CurrentDate return `today` until called again; std::nullopt returns to the clock.
void SetCurrentDateForTesting(std::optional<CalendarDate> today);

}  // namespace dates
