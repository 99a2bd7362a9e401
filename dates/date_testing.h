// Test helpers for the date services: readable failure output and dates worked out with
// std::chrono, so that expectations never come from the code under test.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "dates/calendar_date.h"

namespace dates {

inline void PrintTo(const CalendarDate& date, std::ostream* os) {
  *os << "day " << date.DayNumber();
}
inline void PrintTo(const Failure& failure, std::ostream* os) {
  *os << (failure == Failure::Conversion ? "conversion failure" : "range failure");
}
inline void PrintTo(const Result<CalendarDate>& result, std::ostream* os) {
  if (result) {
    PrintTo(*result, os);
  } else {
    PrintTo(result.error(), os);
  }
}

namespace testing_support {

inline constexpr std::chrono::sys_days kEpoch =
    std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};

// The date y-m-d by std::chrono's calendar.
inline CalendarDate Chrono(int year, unsigned month, unsigned day) {
  const std::chrono::sys_days d{std::chrono::year{year} / std::chrono::month{month} /
                                std::chrono::day{day}};
  return CalendarDate(static_cast<std::int32_t>((d - kEpoch).count()));
}

inline std::chrono::year_month_day ChronoParts(CalendarDate date) {
  return std::chrono::year_month_day{kEpoch + std::chrono::days{date.DayNumber()}};
}

// A date moved by whole months with chrono's arithmetic, the day clamped to the target month's
// end; a range failure outside the years 100 to 9999.
inline Result<CalendarDate> ChronoAddMonths(CalendarDate date, int count) {
  using namespace std::chrono;
  const year_month_day parts = ChronoParts(date);
  const year_month target = year_month{parts.year(), parts.month()} + months{count};
  if (target.year() < year{100} || target.year() > year{9999}) {
    return std::unexpected(Failure::Range);
  }
  const day last = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
  const year_month_day moved{target.year(), target.month(), std::min(parts.day(), last)};
  return CalendarDate(static_cast<std::int32_t>((sys_days{moved} - kEpoch).count()));
}

// The age text from birth to asOf worked out in chrono's terms, for dates where no step leaves
// the years 100 to 9999: whole years to the last anniversary reached (29 February rolls to 1 March
// in a common year), then whole months with the day clamped, then the days left.
inline std::string ChronoAge(CalendarDate birth, CalendarDate asOf) {
  using namespace std::chrono;
  const year_month_day b = ChronoParts(birth);
  const year_month_day a = ChronoParts(asOf);
  int years = static_cast<int>(a.year()) - static_cast<int>(b.year());
  const sys_days anniversary =
      sys_days{a.year() / b.month() / 1} + days{static_cast<unsigned>(b.day()) - 1};
  if (anniversary > sys_days{a}) --years;
  CalendarDate work = *ChronoAddMonths(birth, 12 * years);
  const year_month_day w = ChronoParts(work);
  int months =
      (static_cast<int>(a.year()) * 12 + static_cast<int>(static_cast<unsigned>(a.month()))) -
      (static_cast<int>(w.year()) * 12 + static_cast<int>(static_cast<unsigned>(w.month())));
  if (*ChronoAddMonths(work, months) > asOf) --months;
  work = *ChronoAddMonths(work, months);
  return std::to_string(years) + " Year(s) " + std::to_string(months) + " Month(s) and " +
         std::to_string(asOf.DayNumber() - work.DayNumber()) + " Day(s).";
}

// Fixes "today" for the lifetime of the object.
class FixedToday {
 public:
  explicit FixedToday(CalendarDate today) { SetCurrentDateForTesting(today); }
  ~FixedToday() { SetCurrentDateForTesting(std::nullopt); }
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;
};

}  // namespace testing_support
}  // namespace dates
