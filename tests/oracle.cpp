/*
 * Works out calendar results with std::chrono and reads dates, months and counts strictly from
 * text. Dates travel as Ymd values; SerialOf and DateOfSerial turn them into day numbers and back,
 * which is how weekdays and day offsets are found. The text readers check the shape first, convert
 * digits next and test ranges last, returning an empty optional at the first failure. InValidRange
 * holds the shared limit of years 100 to 9999, and the two month tables are the only data shared
 * between functions.
 */
#include "tests/oracle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

#include "dates/date_testing.h"

namespace reliability {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Empty text counts as not being digits, so callers need no separate check for a missing field.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    // The cast matters because isdigit is undefined for negative values, which a plain char above
    // 127 can be.
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// Expects digits only and has no overflow check, so callers test the text with IsDigits and keep
// it to four characters or fewer.
int ToInt(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Texts of different length are unequal, so a prefix such as "Janu" matches neither "Jan" nor
// "January".
bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// 1 to 12 for a short or full month name in any letter case, 0 for anything else.
int MonthByName(std::string_view name) {
  for (int m = 0; m < 12; ++m) {
    if (SameLetters(name, kShortMonths[static_cast<std::size_t>(m)]) ||
        SameLetters(name, kFullMonths[static_cast<std::size_t>(m)])) {
      return m + 1;
    }
  }
  return 0;
}

// A year of four digits within the valid range.
std::optional<int> FourDigitYear(std::string_view text) {
  // The exact length means "987" is refused while "0987" gives 987.
  if (text.size() != 4 || !IsDigits(text)) return std::nullopt;
  const int year = ToInt(text);
  if (year < 100 || year > 9999) return std::nullopt;
  return year;
}

}  // namespace

// Position matters in both tables: index 0 is January, and the readers add 1 to the index to get
// the month number.
const std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kFullMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Counts days from 1 January 1970, which is 0; earlier dates are negative, so 31 December 1969
// gives -1.
std::int64_t SerialOf(const Ymd& date) {
  const year_month_day ymd{std::chrono::year{date.Year},
                           std::chrono::month{static_cast<unsigned>(date.Month)},
                           std::chrono::day{static_cast<unsigned>(date.Day)}};
  return sys_days{ymd}.time_since_epoch().count();
}

// Returns 0 for Sunday up to 6 for Saturday. Serial 0, a Thursday, gives 4.
int WeekdayOf(const Ymd& date) {
  return static_cast<int>(std::chrono::weekday{sys_days{days{SerialOf(date)}}}.c_encoding());
}

// The inverse of SerialOf for valid dates. It applies no range limit itself, so AddRoundedDays
// checks the result afterwards.
Ymd DateOfSerial(std::int64_t serial) {
  const year_month_day ymd{sys_days{days{serial}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Takes the length from the Gregorian leap rule in std::chrono: February has 29 days in 2000 but
// 28 in 1900. The month must already be 1 to 12.
int DaysInMonth(int year, int month) {
  const std::chrono::year_month_day_last last{
      std::chrono::year{year},
      std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

// The order of the tests matters: DaysInMonth is reached only once the month is known to be 1 to
// 12.
bool InValidRange(const Ymd& date) {
  return date.Year >= 100 && date.Year <= 9999 && date.Month >= 1 && date.Month <= 12 &&
         date.Day >= 1 && date.Day <= DaysInMonth(date.Year, date.Month);
}

std::optional<Ymd> ReadPanelDate(std::string_view text) {
  // dd-Mmm-yyyy, or dd-Mmm-yyy for a year below 1000.
  if (text.size() != 11 && text.size() != 10) return std::nullopt;
  // The length test above makes indexes 2 and 6 safe to read.
  if (text[2] != '-' || text[6] != '-') return std::nullopt;
  const std::string_view day = text.substr(0, 2);
  const std::string_view month = text.substr(3, 3);
  const std::string_view year = text.substr(7);
  if (!IsDigits(day) || !IsDigits(year)) return std::nullopt;
  int m = 0;
  for (int i = 0; i < 12; ++i) {
    // Unlike MonthByName, this comparison is case-sensitive and takes short names only, so
    // "05-mar-2024" is refused.
    if (month == kShortMonths[static_cast<std::size_t>(i)]) m = i + 1;
  }
  if (m == 0) return std::nullopt;
  const int y = ToInt(year);
  if (year.size() == 3 && y >= 1000) return std::nullopt;
  if (year.size() == 4 && year[0] == '0' && y >= 1000) return std::nullopt;
  const Ymd date{y, m, ToInt(day)};
  // Rejects well-formed text that names no real day, such as "30-Feb-2024", and years below 100,
  // such as "05-Mar-099".
  if (!InValidRange(date)) return std::nullopt;
  return date;
}

// A slash selects the month/year form; otherwise the text must be a full date with two dashes,
// whose day is checked and then dropped. "3/2024", "03/2024" and "march/2024" all give March 2024,
// as does "5-Mar-2024".
std::optional<YearMonth> MonthNamedBy(std::string_view text) {
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view month = text.substr(0, slash);
    const auto year = FourDigitYear(text.substr(slash + 1));
    if (!year) return std::nullopt;
    int m = 0;
    // Limiting the length keeps ToInt small. A longer run of digits goes to MonthByName, which
    // matches no name and returns 0.
    if (IsDigits(month) && month.size() <= 2) {
      m = ToInt(month);
    } else {
      m = MonthByName(month);
    }
    if (m < 1 || m > 12) return std::nullopt;
    return YearMonth{*year, m};
  }
  // d-Mon-yyyy or dd-Month-yyyy: a real day of that month.
  const auto first = text.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view day = text.substr(0, first);
  const int m = MonthByName(text.substr(first + 1, second - first - 1));
  // Everything after the second dash must be the year, so a third dash makes the text fail here.
  const auto year = FourDigitYear(text.substr(second + 1));
  if (!year || m == 0 || !IsDigits(day) || day.size() > 2) return std::nullopt;
  const int d = ToInt(day);
  // The day limit depends on both month and year: "29-Feb-2024" is accepted and "29-Feb-2023" is
  // not.
  if (d < 1 || d > DaysInMonth(*year, m)) return std::nullopt;
  return YearMonth{*year, m};
}

// Checks the whole text against the grammar before converting, because a stream stops quietly at
// the first character it can't use and would read "12abc" as 12. "5.", ".5" and "+1e3" pass; ".",
// "1e" and "1,000" do not.
std::optional<double> ReadCount(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // [+-] digits [. digits] [(e|E) [+-] digits], with a digit before or after the point.
  std::size_t i = 0;
  // Moves the shared position i past a run of digits and returns how many it passed, possibly
  // none.
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissaStart = i;
  std::size_t mantissaDigits = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return std::nullopt;
  // Kept apart from the exponent for the underflow test below: "0e5" is a true zero although its
  // exponent has a non-zero digit.
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  std::istringstream in{std::string(text)};
  // The classic locale fixes the decimal point as '.', whatever the global locale is.
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // The stream fails on a magnitude beyond the largest double.
  if (in.fail() || !std::isfinite(value)) return std::nullopt;
  // A number with a non-zero digit that reads as zero was too small for a double.
  const bool nonZero = std::ranges::any_of(mantissa, [](char c) { return c >= '1' && c <= '9'; });
  // For example, "1e-400" has the mantissa "1" but is below the smallest double, so it is refused
  // rather than returned as 0.
  if (nonZero && value == 0) return std::nullopt;
  return value;
}

// Halves round away from zero: 2.5 moves three days forward and -2.5 three days back.
std::optional<Ymd> AddRoundedDays(const Ymd& start, double count) {
  const double rounded = std::round(count);
  // The whole valid range spans fewer than 3.7 million days.
  if (std::abs(rounded) > 1e7) return std::nullopt;
  const Ymd end = DateOfSerial(SerialOf(start) + static_cast<std::int64_t>(rounded));
  // The sum can leave the valid years even for a small count: 31 December 9999 plus 1 is refused.
  if (!InValidRange(end)) return std::nullopt;
  return end;
}

// Builds six weeks of seven cells, Sunday first, each holding the day number and whether it
// belongs to the month. March 2024 starts on a Friday, encoded 5, so the grid starts at 25
// February: the first cell is "25 hidden" and the sixth "1 shown".
std::vector<std::string> ExpectedGrid(int year, int month) {
  const sys_days first{year_month_day{std::chrono::year{year},
                                      std::chrono::month{static_cast<unsigned>(month)},
                                      std::chrono::day{1}}};
  const sys_days start = first - days{std::chrono::weekday{first}.c_encoding()};  // Sunday
  std::vector<std::string> cells;
  for (int i = 0; i < 42; ++i) {
    const year_month_day d{start + days{i}};
    // Comparing the month without the year is enough, since 42 days can't reach the same month of
    // another year.
    const bool inMonth = static_cast<unsigned>(d.month()) == static_cast<unsigned>(month);
    cells.push_back(std::to_string(static_cast<unsigned>(d.day())) +
                    (inMonth ? " shown" : " hidden"));
  }
  return cells;
}

// Converts both dates to the form ChronoAge takes and leaves the age calculation to it; the birth
// date goes first.
std::string ExpectedAge(const Ymd& birth, const Ymd& asOf) {
  using dates::testing_support::Chrono;
  const auto date = [](const Ymd& d) {
    return Chrono(d.Year, static_cast<unsigned>(d.Month), static_cast<unsigned>(d.Day));
  };
  return dates::testing_support::ChronoAge(date(birth), date(asOf));
}

// Counts the bytes that are not UTF-8 continuation bytes, which have 10 as their top two bits. "é"
// is stored as C3 A9 and counts once. The encoding is not validated, so the result is a code point
// count only for well-formed text.
std::size_t CodePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(
      utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace reliability
