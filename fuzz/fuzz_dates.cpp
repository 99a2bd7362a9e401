// Feeds arbitrary bytes to ParseDate and FormatDate(text, pattern): an input is a text, optionally
// followed by a newline and a pattern. Every text that parses must read back to the same date
// after formatting; the sanitizers watch for everything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dates/calendar_date.h"
#include "dates/mod_age_calc.h"
#include "dates/month_grid.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dates;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view text = input.substr(0, newline);
  const std::string_view pattern =
      newline == std::string_view::npos ? "dd-mmm-yyyy" : input.substr(newline + 1);

  const Result<CalendarDate> date = ParseDate(text);
  const Result<std::string> formatted = FormatDate(text, pattern);
  Check(date.has_value() == formatted.has_value());
  if (!date) {
    Check(date.error() == Failure::Conversion && formatted.error() == Failure::Conversion);
    return 0;
  }
  Check(IsValid(*date));
  Check(*formatted == FormatDate(*date, pattern));

  // The texts the system writes, and the typed forms, all name the date again.
  for (const std::string_view dayForm :
       {"dd-mmm-yyyy", "DD-MMM-YYYY", "d-mmmm-yyyy", "yyyy-mm-dd", "d mmm yyyy", "mmmm d, yyyy"}) {
    Check(ParseDate(FormatDate(*date, dayForm)) == *date);
  }
  const Result<CalendarDate> first = DateFromParts(YearOf(*date), MonthOf(*date), 1);
  Check(first.has_value());
  for (const std::string_view monthForm : {"mmmm/YYYY", "mmm/yyyy", "mm/yyyy"}) {
    Check(ParseDate(FormatDate(*date, monthForm)) == first);
  }
  Check(DateFromParts(YearOf(*date), MonthOf(*date), DayOf(*date)) == *date);

  const Result<std::array<DayCell, 42>> grid = MonthGrid(YearOf(*date), MonthOf(*date));
  Check(grid.has_value());
  int shown = 0;
  for (const DayCell& cell : *grid) shown += cell.InMonth ? 1 : 0;
  Check(shown == DaysInMonth(YearOf(*date), MonthOf(*date)));
  Check(ModAgeCalc::CalcAge(*date, *date) == "0 Year(s) 0 Month(s) and 0 Day(s).");
  return 0;
}
