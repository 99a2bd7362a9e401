// The age panel's computation: elapsed whole years, then months, then days, as one line of text.
// Holds no state and touches no window; the caller passes the dates and shows the text.
#pragma once

#include <string>

#include "dates/calendar_date.h"

namespace ModAgeCalc {

// AsOfDate of day number -1 stands for today. Always returns "<years> Year(s) <months> Month(s)
// and <days> Day(s).", e.g. "14 Year(s) 6 Month(s) and 16 Day(s).".
std::string CalcAge(dates::CalendarDate BirthDate, dates::CalendarDate AsOfDate);

}  // namespace ModAgeCalc
