// The calendar month of a month counted from March, looked up rather than computed
// (docs/performance.md, "The date services").
//
// CivilFromDays counts months from March, so that the leap day ends the year; a table of
// fifteen, indexed by the count (3 to 14), gives the calendar month and year at once.
#pragma once

#include <array>
#include <cstdint>

namespace dates::detail {

// For months 3 (March) to 14 (February of the next calendar year) after 1 March: the calendar
// month, and whether it falls in the calendar year after the one that began the count.
struct CalendarMonth {
  std::uint32_t month;
  std::uint32_t nextYear;
};
inline constexpr std::array<CalendarMonth, 15> kCalendarMonths{{
    {0, 0},
    {0, 0},
    {0, 0},
    {3, 0},
    {4, 0},
    {5, 0},
    {6, 0},
    {7, 0},
    {8, 0},
    {9, 0},
    {10, 0},
    {11, 0},
    {12, 0},
    {1, 1},
    {2, 1},
}};
static_assert([] {
  for (std::uint32_t count = 3; count <= 14; ++count) {
    const bool next = count > 12;
    if (kCalendarMonths[count].month != (next ? count - 12 : count) ||
        kCalendarMonths[count].nextYear != (next ? 1u : 0u)) {
      return false;
    }
  }
  return true;
}());

}  // namespace dates::detail
