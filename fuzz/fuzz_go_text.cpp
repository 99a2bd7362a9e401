// Feeds the Go command's text: a month box text, a newline, then the year box text, of which the
// first four characters count (the box takes no more, and Go stops with a message at fewer).
// Whatever Go writes into FirstDate must name the first day of a month that every later handler
// can read back; the check of that text's shape is written out here, apart from the date code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dates/calendar_date.h"
#include "dates/month_grid.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_go_text: %s\n", what);
  std::abort();
}

bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The text up to its fifth character, or empty when it has fewer than four.
std::string_view FirstFourCharacters(std::string_view text) {
  std::size_t seen = 0;
  for (std::size_t byte = 0; byte < text.size(); ++byte) {
    if (StartsCharacter(text[byte]) && seen++ == 4) return text.substr(0, byte);
  }
  return seen == 4 ? text : std::string_view();
}

struct MonthShown {
  int Year = 0;
  int Month = 0;  // 0: the text is no "Month/YYYY"
};

// "July/2005": a full month name as the table writes it, "/", four digits.
MonthShown ReadMonthShown(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || text.size() != slash + 5) return {};
  int year = 0;
  for (const char c : text.substr(slash + 1)) {
    if (c < '0' || c > '9') return {};
    year = year * 10 + (c - '0');
  }
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    if (text.substr(0, slash) == kMonthNames[m]) return {year, static_cast<int>(m) + 1};
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dates;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string_view monthBox = input.substr(0, newline);
  const std::string_view yearBox = FirstFourCharacters(input.substr(newline + 1));
  if (yearBox.empty()) return 0;

  const std::string joined = std::string(monthBox) + "/" + std::string(yearBox);
  const Result<std::string> firstDate = FormatDate(joined, "mmmm/YYYY");
  const Result<CalendarDate> named = ParseDate(joined);
  Check(firstDate.has_value() == named.has_value(), "Go writes exactly when its text names a date");
  if (!firstDate) {
    Check(firstDate.error() == Failure::Conversion, "a text that names no date says so");
    return 0;
  }

  const MonthShown shown = ReadMonthShown(*firstDate);
  Check(shown.Month != 0, "FirstDate is a full month name, a slash and four digits");
  Check(shown.Year >= 100 && shown.Year <= 9999, "FirstDate names a year of the valid range");
  Check(shown.Year == YearOf(*named) && shown.Month == MonthOf(*named),
        "FirstDate names the month of the date Go's text names");

  const Result<CalendarDate> readBack = ParseDate(*firstDate);
  Check(readBack.has_value(), "FirstDate reads back");
  Check(IsValid(*readBack), "FirstDate reads back to a date of the valid range");
  Check(
      YearOf(*readBack) == shown.Year && MonthOf(*readBack) == shown.Month && DayOf(*readBack) == 1,
      "FirstDate reads back to the first day of its month");
  Check(FormatDate(*readBack, "mmmm/YYYY") == *firstDate, "FirstDate is written again unchanged");
  Check(MonthGrid(shown.Year, shown.Month).has_value(), "the grid can be laid out for FirstDate");
  return 0;
}
