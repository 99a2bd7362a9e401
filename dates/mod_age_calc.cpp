#include "dates/mod_age_calc.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace ModAgeCalc {
namespace {

// The counts are 16-bit: a difference or a correction that does not fit fails its step, and the
// count keeps the value it had.
std::optional<std::int16_t> Narrow16(std::int64_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::string CalcAge(dates::CalendarDate BirthDate, dates::CalendarDate AsOfDate) {
  using namespace dates;
  std::int16_t years = 0;
  std::int16_t months = 0;
  std::int16_t days = 0;
  CalendarDate work(0);
  const CalendarDate asOf = AsOfDate.DayNumber() == -1 ? CurrentDate() : AsOfDate;

  // Each step below stands on its own: a failed step leaves what it would set unchanged.
  if (auto n = Narrow16(YearsBetween(BirthDate, asOf))) years = *n;

  // The year is reached on the anniversary itself: 3 March 1990 to 3 March 2005 is 15 years.
  // The anniversary is built with DateFromParts, so 29 February rolls forward to 1 March in a
  // common year: born 29 February 2000, one is 4 on 28 February 2005 and 5 on 1 March 2005.
  if (auto anniversary = DateFromParts(YearOf(asOf), MonthOf(BirthDate), DayOf(BirthDate));
      anniversary && *anniversary > asOf) {
    if (auto n = Narrow16(std::int64_t{years} - 1)) years = *n;
  }

  // AddYears and AddMonths clamp to the month's end instead: 29 February 2000 plus 4 years and
  // 12 months is 28 February 2005, which is why an age can read "4 Year(s) 12 Month(s)".
  if (auto w = AddYears(BirthDate, years)) work = *w;

  if (auto n = Narrow16(MonthsBetween(work, asOf))) months = *n;
  if (auto probe = AddMonths(work, months); probe && *probe > asOf) {
    if (auto n = Narrow16(std::int64_t{months} - 1)) months = *n;
  }
  if (auto w = AddMonths(work, months)) work = *w;

  if (auto n = Narrow16(DaysBetween(work, asOf))) days = *n;

  return std::to_string(years) + " Year(s) " + std::to_string(months) + " Month(s) and " +
         std::to_string(days) + " Day(s).";
}

}  // namespace ModAgeCalc
