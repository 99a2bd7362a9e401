// What the window ought to show, worked out with std::chrono's calendar and plain text handling,
// never with the program's own date services: the expectations of the whole-program checks.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

struct Ymd {
  int Year = 0;
  int Month = 0;  // 1 to 12
  int Day = 0;
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

// Days from 1 January 1970, for any proleptic Gregorian date std::chrono can hold.
std::int64_t SerialOf(const Ymd& date);
Ymd DateOfSerial(std::int64_t serial);
bool InValidRange(const Ymd& date);  // 1 January 100 to 31 December 9999
int DaysInMonth(int year, int month);
int WeekdayOf(const Ymd& date);  // 0 Sunday to 6 Saturday

// The short and full English month names, January first.
extern const std::array<const char*, 12> kShortMonths;
extern const std::array<const char*, 12> kFullMonths;

// A panel box's date: two-digit day, short month name, year of four digits (or of three for the
// years below 1000, which the program may write either way), a real date of the valid range.
std::optional<Ymd> ReadPanelDate(std::string_view text);
inline constexpr std::string_view kPlaceholder = "--/---/----";

// The month a month text names, for the forms a person or the program plausibly puts into
// FirstDate: "July/2005", "jul/2005", "07/2005", "7/2005", "16-Jul-2005", "1-July-2005". Other
// texts are not judged (nullopt), which only makes the checks that rely on this skip.
struct YearMonth {
  int Year = 0;
  int Month = 0;
  friend bool operator==(const YearMonth&, const YearMonth&) = default;
};
std::optional<YearMonth> MonthNamedBy(std::string_view text);

// The count of the add-days box as its documented notation reads it: an optionally signed
// decimal number with an optional fraction and exponent, blanks (spaces, tabs) around it; a
// magnitude a double cannot hold does not convert.
std::optional<double> ReadCount(std::string_view text);

// The date `count` days after `start`, the count rounded to the nearest whole number, halves
// away from zero; nullopt when it leaves the valid range.
std::optional<Ymd> AddRoundedDays(const Ymd& start, double count);

// "caption shown" or "caption hidden" for each of the 42 cells, Sunday first, the month's first
// day in row 0; cells before and after the month continue the count.
std::vector<std::string> ExpectedGrid(int year, int month);

// The age text from birth to asOf, years, then months, then days, as the age panel shows it
// (the date core's chrono oracle, dates/date_testing.h).
std::string ExpectedAge(const Ymd& birth, const Ymd& asOf);

// Characters as a person counts them: Unicode code points of the UTF-8 text.
std::size_t CodePoints(std::string_view utf8);

}  // namespace reliability
