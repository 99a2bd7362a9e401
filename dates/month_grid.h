// Month layout: which day number each of the 42 cells shows and whether it lies in the month.
// Knows nothing of windows; the main window's FillCalendar applies it to its cells.
#pragma once

#include <array>

#include "dates/calendar_date.h"

namespace dates {

struct DayCell {
  int Day;  // the caption, 1 to 31
  bool InMonth;
  friend constexpr bool operator==(const DayCell&, const DayCell&) = default;
};

// Cell i (row i / 7, column i % 7, Sunday first) holds the date i days after the Sunday on or
// before the first of the month. A range failure for a year outside 100 to 9999 or a month outside
// 1 to 12.
Result<std::array<DayCell, 42>> MonthGrid(int year, int month);

}  // namespace dates
