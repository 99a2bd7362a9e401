#include "dates/month_grid.h"

#include <cstddef>

namespace dates {

Result<std::array<DayCell, 42>> MonthGrid(int year, int month) {
  const Result<CalendarDate> first = DateFromParts(year, month, 1);
  if (!first) return std::unexpected(first.error());
  // The grid walks plain day numbers rather than AddDays: for January 100 the Sunday before lies
  // in the year 99 and for December 9999 the last cells in the year 10000. Both lie outside the
  // valid range, so those cells come out of the month, hidden, with the captions that continue
  // the count, while the month itself is laid out like every other.
  const std::int32_t start = first->DayNumber() + 1 - WeekdayOf(*first);
  std::array<DayCell, 42> cells{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const CivilDate civil = CivilFromDays(start + static_cast<std::int32_t>(i));
    // Within 42 days no other month has the same number, so the month number alone decides.
    cells[i] = DayCell{civil.Day, civil.Month == month};
  }
  return cells;
}

}  // namespace dates
