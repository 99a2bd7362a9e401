// Dates as the texts the program shows and reads: formatting by pattern and parsing of the
// forms a person types. Knows no clock and no window.
#pragma once

#include <string>
#include <string_view>

#include "dates/date_value.h"

namespace dates {

// Patterns: "d", "dd", "dddd", "mm", "mmm", "mmmm" and "yyyy", in any letter case, longest token
// first; every other character is copied. "yyyy" writes at least four digits (0100), so every
// text reads back through ParseDate.
std::string FormatDate(CalendarDate date, std::string_view pattern);
// Reads `text` with ParseDate first; a text that names no date is a conversion failure.
Result<std::string> FormatDate(std::string_view text, std::string_view pattern);

// Accepts, with leading and trailing blanks ignored, month names full or short in any case and
// four-digit years:  July/2005  Jul/2005  07/2005  7/2005  (the first of the month),
// 16-Jul-2005  1-July-2005  2005-07-16  16 Jul 2005  July 16, 2005.
// Never allocates; a text that names no date of the valid range is a conversion failure.
Result<CalendarDate> ParseDate(std::string_view text);

}  // namespace dates
