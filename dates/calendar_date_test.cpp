/*
 * Checks the date value's day numbers, arithmetic, formatting and parsing, both on tables of named
 * cases and in sweeps over the whole valid range. A table test loops over its rows, and
 * SCOPED_TRACE puts the row's name into any failure message. A sweep compares every valid day, or
 * every first of a month, with results from std::chrono or text printed by snprintf, and gathers
 * the differences in a Mismatches object that is asserted once at the end. The tests share only
 * constants, but CurrentDate reads a process-wide fixed date, so a test that sets it has to lift
 * it again before the next one runs.
 */
#include "dates/calendar_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "dates/date_testing.h"

namespace dates {
namespace {

using testing_support::Chrono;
using testing_support::ChronoAddMonths;
using testing_support::ChronoParts;
using testing_support::FixedToday;

// The int extremes go in as years, months, days and counts. Signed overflow is undefined behaviour
// in C++, so the functions have to report Failure::Range for these without first computing a
// wrapped value.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
// NaN compares false with everything, so both limit comparisons in AddDays would let it through to
// the integer conversion. Only the isfinite test ahead of them stops it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The month names are written out again here instead of being taken from the code under test, so a
// misspelling there cannot also slip into the expected texts. Both tables are indexed by month -
// 1.
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kFullMonths[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Collects mismatches of a sweep over millions of dates and reports the first of them once.
class Mismatches {
 public:
  // Only the first call stores a text; later ones just raise the count. One fault in a rule can
  // affect millions of days, and the earliest failing day is usually enough to find it.
  void Note(CalendarDate date, const std::string& what) {
    if (count_++ == 0) first_ = "day " + std::to_string(date.DayNumber()) + ": " + what;
  }
  int Count() const { return count_; }
  // Empty while Count() is 0, which does no harm because gtest prints the streamed message only
  // when the assertion fails.
  const std::string& First() const { return first_; }

 private:
  int count_ = 0;
  std::string first_;
};

// Pins the numbering to known days on both sides of zero and at both ends of the range. Formulas
// that agree only with each other could all be shifted by a day; these rows would show it.
TEST(CalendarDateTest, DayNumbersOfKnownDates) {
  struct Case {
    const char* name;
    std::int32_t dayNumber;
    // Weekdays count from 1 for Sunday to 7 for Saturday. FormatDate relies on this when it
    // subtracts 1 to index its weekday names.
    int year, month, day, weekday;
  } const cases[] = {
      {"day 0 is Saturday 30 December 1899", 0, 1899, 12, 30, 7},
      {"day 1 is Sunday 31 December 1899", 1, 1899, 12, 31, 1},
      {"day -1 is Friday 29 December 1899", -1, 1899, 12, 29, 6},
      {"day 38549 is Saturday 16 July 2005", 38549, 2005, 7, 16, 7},
      {"first valid day is Friday 1 January 100", -657434, 100, 1, 1, 6},
      {"last valid day is Friday 31 December 9999", 2958465, 9999, 12, 31, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CalendarDate date(c.dayNumber);
    EXPECT_EQ(YearOf(date), c.year);
    EXPECT_EQ(MonthOf(date), c.month);
    EXPECT_EQ(DayOf(date), c.day);
    EXPECT_EQ(WeekdayOf(date), c.weekday);
    // The way back from parts to number, so each row tests both directions of the conversion.
    EXPECT_EQ(DateFromParts(c.year, c.month, c.day), date);
    EXPECT_EQ(Chrono(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)), date)
        << "the table itself is wrong";
  }
}

// Day 0 is a Saturday, so the weekday is the day number modulo 7 with 0 read as 7. The negative
// rows matter because % in C++ keeps the sign of the dividend: -6 % 7 is -6, while the right
// answer is 1. For the smallest int32, -2147483648 is 5 modulo 7 once the remainder is made
// non-negative, hence Thursday.
TEST(CalendarDateTest, WeekdayOfDates) {
  struct Case {
    const char* name;
    CalendarDate date;
    int weekday;
  } const cases[] = {
      {"1 February 2009 is a Sunday", Chrono(2009, 2, 1), 1},
      {"1 May 2010 is a Saturday", Chrono(2010, 5, 1), 7},
      {"1 July 2005 is a Friday", Chrono(2005, 7, 1), 6},
      {"day -7 is a Saturday like day 0", CalendarDate(-7), 7},
      {"day -6 is a Sunday", CalendarDate(-6), 1},
      {"a stray day number far below the range still gives 1 to 7",
       CalendarDate(std::numeric_limits<std::int32_t>::min()), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WeekdayOf(c.date), c.weekday);
  }
}

TEST(CalendarDateTest, EveryDayAgreesWithChronoAndFollowsItsPredecessor) {
  Mismatches mismatches;
  // Seeds the chain with the day before the first valid one, so that the first pass of the loop
  // has a predecessor to follow. That day lies outside the valid range, yet CalendarDate can hold
  // it and WeekdayOf still answers for it.
  int previousWeekday = WeekdayOf(CalendarDate(FirstValidDate.DayNumber() - 1));
  // Covers 2958465 + 657434 + 1 = 3615900 days. The last day number is far below the int32
  // maximum, so the final ++n cannot overflow.
  for (std::int32_t n = FirstValidDate.DayNumber(); n <= LastValidDate.DayNumber(); ++n) {
    const CalendarDate date(n);
    const std::chrono::year_month_day parts = ChronoParts(date);
    const int year = static_cast<int>(parts.year());
    const int month = static_cast<int>(static_cast<unsigned>(parts.month()));
    const int day = static_cast<int>(static_cast<unsigned>(parts.day()));
    if (YearOf(date) != year || MonthOf(date) != month || DayOf(date) != day) {
      mismatches.Note(date, "parts differ from chrono's");
    }
    const int weekday = WeekdayOf(date);
    // The weekday must step by one and wrap after Saturday: 6 % 7 + 1 is 7, and 7 % 7 + 1 is 1.
    if (weekday != previousWeekday % 7 + 1) mismatches.Note(date, "weekday does not follow");
    const std::chrono::weekday chronoWeekday{std::chrono::sys_days{parts}};
    // c_encoding counts from 0 for Sunday to 6 for Saturday, one less than WeekdayOf.
    if (weekday != static_cast<int>(chronoWeekday.c_encoding()) + 1) {
      mismatches.Note(date, "weekday differs from chrono's");
    }
    // Updated even after a mismatch, so a single wrong weekday is noted where it occurs and does
    // not make every later day look wrong.
    previousWeekday = weekday;
    if (DateFromParts(year, month, day) != date) mismatches.Note(date, "DateFromParts differs");
  }
  EXPECT_EQ(mismatches.Count(), 0) << mismatches.First();
}

// Writing is compared with snprintf's text and reading with the day that was written. A round trip
// alone would miss an error that FormatDate and ParseDate make in the same way.
TEST(CalendarDateTest, EveryDayReadsBackFromItsDisplayText) {
  Mismatches mismatches;
  for (std::int32_t n = FirstValidDate.DayNumber(); n <= LastValidDate.DayNumber(); ++n) {
    const CalendarDate date(n);
    const std::chrono::year_month_day parts = ChronoParts(date);
    const unsigned month = static_cast<unsigned>(parts.month());
    char expected[32];
    // %04d pads the year as the yyyy token does, so year 100 is expected as 0100. ParseDate
    // depends on that padding, because it accepts only years of four digits.
    std::snprintf(expected, sizeof expected, "%02u-%s-%04d", static_cast<unsigned>(parts.day()),
                  kShortMonths[month - 1], static_cast<int>(parts.year()));
    const std::string text = FormatDate(date, "dd-mmm-yyyy");
    if (text != expected) mismatches.Note(date, "wrote " + text + ", expected " + expected);
    if (ParseDate(text) != date) mismatches.Note(date, "does not read back from " + text);
    // The box pattern has a short way of its own; in capitals it takes the general token loop.
    const std::string capitals = FormatDate(date, "DD-MMM-YYYY");
    if (capitals != expected) mismatches.Note(date, "wrote " + capitals + ", expected " + expected);
    // The ISO text is checked only by reading it back. It takes a different route through
    // ParseDate: a leading four-digit number selects the case in which the year comes first and
    // the day last.
    const std::string iso = FormatDate(date, "yyyy-mm-dd");
    if (ParseDate(iso) != date) mismatches.Note(date, "does not read back from " + iso);
  }
  EXPECT_EQ(mismatches.Count(), 0) << mismatches.First();
}

// A text with only month and year reads as the first of that month, so the sweep visits first days
// only; another day of the month could not survive the round trip.
TEST(CalendarDateTest, EveryFirstOfAMonthReadsBackFromItsMonthTexts) {
  Mismatches mismatches;
  int months = 0;
  for (int year = 100; year <= 9999; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      ++months;
      const CalendarDate first = Chrono(year, month, 1);
      char expected[32];
      std::snprintf(expected, sizeof expected, "%s/%04d", kFullMonths[month - 1], year);
      // The mixed case is deliberate: month and year tokens match in either case, and the slash is
      // copied as it stands.
      const std::string text = FormatDate(first, "mmmm/YYYY");
      if (text != expected) mismatches.Note(first, "wrote " + text + ", expected " + expected);
      if (ParseDate(text) != first) mismatches.Note(first, "does not read back from " + text);
      const std::string number = FormatDate(first, "mm/yyyy");
      if (ParseDate(number) != first) mismatches.Note(first, "does not read back from " + number);
    }
  }
  // Guards the sweep itself. If the loop bounds were narrowed by mistake, the mismatch count would
  // still be 0, but the total would no longer be 118800.
  EXPECT_EQ(months, 9900 * 12);
  EXPECT_EQ(mismatches.Count(), 0) << mismatches.First();
}

// Day numbers outside the month roll over, while year and month must be valid as given, before any
// rolling. Day 60 of January 2004 is 31 + 29, hence 29 February. ParseDate is stricter: it refuses
// 29-Feb-2005, where this function answers 1 March.
TEST(CalendarDateTest, DateFromParts) {
  struct Case {
    const char* name;
    int year, month, day;
    // Holds either a date or a failure, so rows that succeed and rows that fail go through the
    // same comparison.
    Result<CalendarDate> expected;
  } const cases[] = {
      {"29 February in a common year rolls to 1 March", 2005, 2, 29, Chrono(2005, 3, 1)},
      {"29 February in a leap year", 2004, 2, 29, Chrono(2004, 2, 29)},
      {"29 February 1900 rolls: centuries are common", 1900, 2, 29, Chrono(1900, 3, 1)},
      {"29 February 2000 exists: every 400th year is leap", 2000, 2, 29, Chrono(2000, 2, 29)},
      {"day 32 of December rolls into the next year", 2005, 12, 32, Chrono(2006, 1, 1)},
      {"day 0 is the last day of the month before", 2005, 3, 0, Chrono(2005, 2, 28)},
      {"day 60 of January 2004 is 29 February", 2004, 1, 60, Chrono(2004, 2, 29)},
      {"first valid day", 100, 1, 1, CalendarDate(-657434)},
      {"last valid day", 9999, 12, 31, CalendarDate(2958465)},
      {"year 99 is outside the range", 99, 12, 31, std::unexpected(Failure::Range)},
      {"year 10000 is outside the range", 10000, 1, 1, std::unexpected(Failure::Range)},
      {"rolling past 31 December 9999", 9999, 12, 32, std::unexpected(Failure::Range)},
      {"rolling back before 1 January 100", 100, 1, 0, std::unexpected(Failure::Range)},
      {"year 10000 fails even where day 0 would roll back into 9999", 10000, 1, 0,
       std::unexpected(Failure::Range)},
      {"year 99 fails even where day 32 would roll into 100", 99, 12, 32,
       std::unexpected(Failure::Range)},
      {"month 0", 2005, 0, 1, std::unexpected(Failure::Range)},
      {"month 13", 2005, 13, 1, std::unexpected(Failure::Range)},
      {"smallest int as year", kIntMin, 1, 1, std::unexpected(Failure::Range)},
      {"smallest int as month", 2005, kIntMin, 1, std::unexpected(Failure::Range)},
      {"smallest int as day", 2005, 1, kIntMin, std::unexpected(Failure::Range)},
      {"largest int as day", 2005, 1, kIntMax, std::unexpected(Failure::Range)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateFromParts(c.year, c.month, c.day), c.expected);
  }
}

// The count is rounded half away from zero first and the range is checked afterwards, which is why
// 0.4 after the last day stays valid and 0.5 fails. The largest int32 count passes the check on
// doubles and is refused only by the day range: -657434 + 2147483647 = 2146826213, a sum AddDays
// forms in 64 bits. One more than that count is already refused as a double.
TEST(CalendarDateTest, AddDays) {
  struct Case {
    const char* name;
    CalendarDate date;
    double count;
    Result<CalendarDate> expected;
  } const cases[] = {
      {"into the next year", Chrono(2004, 12, 31), 1, Chrono(2005, 1, 1)},
      {"back into the month before", Chrono(2005, 7, 1), -1, Chrono(2005, 6, 30)},
      {"1.6 rounds up to two days", Chrono(2005, 7, 1), 1.6, Chrono(2005, 7, 3)},
      {"1.4 rounds down to one day", Chrono(2005, 7, 1), 1.4, Chrono(2005, 7, 2)},
      {"2.5 rounds away from zero to three", Chrono(2005, 7, 1), 2.5, Chrono(2005, 7, 4)},
      {"-2.5 rounds away from zero to minus three", Chrono(2005, 7, 4), -2.5, Chrono(2005, 7, 1)},
      {"-1.6 rounds to minus two", Chrono(2005, 7, 3), -1.6, Chrono(2005, 7, 1)},
      {"-0.4 rounds to zero", Chrono(2005, 7, 1), -0.4, Chrono(2005, 7, 1)},
      {"the whole range forwards", FirstValidDate, 3615899, LastValidDate},
      {"the whole range backwards", LastValidDate, -3615899, FirstValidDate},
      {"0.4 after the last day stays on it", LastValidDate, 0.4, LastValidDate},
      {"one day after the last day", LastValidDate, 1, std::unexpected(Failure::Range)},
      {"0.5 after the last day rounds to one", LastValidDate, 0.5, std::unexpected(Failure::Range)},
      {"one day before the first day", FirstValidDate, -1, std::unexpected(Failure::Range)},
      {"one past the whole range", FirstValidDate, 3615900, std::unexpected(Failure::Range)},
      {"the largest int32 count", FirstValidDate, 2147483647.0, std::unexpected(Failure::Range)},
      {"a count just past int32", CalendarDate(0), 2147483648.0, std::unexpected(Failure::Range)},
      {"a count just below int32", CalendarDate(0), -2147483649.0, std::unexpected(Failure::Range)},
      {"a huge count", CalendarDate(0), 1e300, std::unexpected(Failure::Range)},
      {"a huge negative count", CalendarDate(0), -1e300, std::unexpected(Failure::Range)},
      {"not a number", CalendarDate(0), kNaN, std::unexpected(Failure::Range)},
      {"infinity", CalendarDate(0), kInf, std::unexpected(Failure::Range)},
      {"minus infinity", CalendarDate(0), -kInf, std::unexpected(Failure::Range)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddDays(c.date, c.count), c.expected);
  }
}

// When the target month is too short, the day is clamped to its last day instead of rolling over
// as in DateFromParts. The clamp loses information: 31 January plus one month is 28 February, and
// a month back from there is 28 January. The range holds 9900 * 12 = 118800 months, so 118799 is
// the longest possible step.
TEST(CalendarDateTest, AddMonthsAndYears) {
  struct Case {
    const char* name;
    // A pointer to the function under test, so AddMonths and AddYears share one table and one
    // loop.
    Result<CalendarDate> (*add)(CalendarDate, int);
    CalendarDate date;
    int count;
    Result<CalendarDate> expected;
  } const cases[] = {
      {"31 January + 1 month clamps to 28 February", AddMonths, Chrono(2005, 1, 31), 1,
       Chrono(2005, 2, 28)},
      {"31 January 2004 + 1 month clamps to 29 February", AddMonths, Chrono(2004, 1, 31), 1,
       Chrono(2004, 2, 29)},
      {"29 February 2004 + 12 months clamps to 28 February", AddMonths, Chrono(2004, 2, 29), 12,
       Chrono(2005, 2, 28)},
      {"31 March - 1 month clamps to 28 February", AddMonths, Chrono(2005, 3, 31), -1,
       Chrono(2005, 2, 28)},
      {"1 December + 1 month is the next year", AddMonths, Chrono(2005, 12, 1), 1,
       Chrono(2006, 1, 1)},
      {"1 January - 1 month is the year before", AddMonths, Chrono(2006, 1, 1), -1,
       Chrono(2005, 12, 1)},
      {"from the first to the last month of the range", AddMonths, FirstValidDate, 118799,
       Chrono(9999, 12, 1)},
      {"29 February 2004 + 1 year clamps to 28 February", AddYears, Chrono(2004, 2, 29), 1,
       Chrono(2005, 2, 28)},
      {"1 February 2005 - 1 year", AddYears, Chrono(2005, 2, 1), -1, Chrono(2004, 2, 1)},
      {"29 February 2000 + 4 years stays on 29 February", AddYears, Chrono(2000, 2, 29), 4,
       Chrono(2004, 2, 29)},
      {"one month before 1 January 100", AddMonths, FirstValidDate, -1,
       std::unexpected(Failure::Range)},
      {"one month after 1 December 9999", AddMonths, Chrono(9999, 12, 1), 1,
       std::unexpected(Failure::Range)},
      {"one year after 1 December 9999", AddYears, Chrono(9999, 12, 1), 1,
       std::unexpected(Failure::Range)},
      {"one year before 31 December 100", AddYears, Chrono(100, 12, 31), -1,
       std::unexpected(Failure::Range)},
      {"the largest int of months", AddMonths, FirstValidDate, kIntMax,
       std::unexpected(Failure::Range)},
      {"the smallest int of months", AddMonths, LastValidDate, kIntMin,
       std::unexpected(Failure::Range)},
      {"the largest int of years", AddYears, FirstValidDate, kIntMax,
       std::unexpected(Failure::Range)},
      {"the smallest int of years", AddYears, LastValidDate, kIntMin,
       std::unexpected(Failure::Range)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.add(c.date, c.count), c.expected);
  }
}

// Near the ends of the range some of these moves have no valid result, and there the two sides
// must agree on the failure as well as they agree on dates elsewhere.
TEST(CalendarDateTest, EveryDayMovesByMonthsAndYearsAsChronoSays) {
  Mismatches mismatches;
  for (std::int32_t n = FirstValidDate.DayNumber(); n <= LastValidDate.DayNumber(); ++n) {
    const CalendarDate date(n);
    // Steps of one month reach the neighbouring months, and 13 and -25 go one month beyond one and
    // two whole years, so each day is also tested with year and month changing together.
    for (const int count : {1, -1, 13, -25}) {
      if (AddMonths(date, count) != ChronoAddMonths(date, count)) {
        mismatches.Note(date, "AddMonths by " + std::to_string(count));
      }
    }
    for (const int count : {1, -1}) {
      // A year counts as twelve months, which also settles leap days: 29 February 2004 plus 12
      // months is 28 February 2005.
      if (AddYears(date, count) != ChronoAddMonths(date, 12 * count)) {
        mismatches.Note(date, "AddYears by " + std::to_string(count));
      }
    }
  }
  EXPECT_EQ(mismatches.Count(), 0) << mismatches.First();
}

// Each function measures from the first argument to the second, so swapping them flips the sign.
// Months and years are counted from the calendar fields alone, not from elapsed time: 31 January
// to 1 February is one month. November 2004 to February 2006 is 2 * 12 + (2 - 11) = 15.
TEST(CalendarDateTest, Differences) {
  struct Case {
    const char* name;
    int (*between)(CalendarDate, CalendarDate);
    CalendarDate a, b;
    int expected;
  } const cases[] = {
      {"days over a common year", DaysBetween, Chrono(2004, 3, 1), Chrono(2005, 3, 1), 365},
      {"days over a leap year", DaysBetween, Chrono(2003, 3, 1), Chrono(2004, 3, 1), 366},
      {"days to the same day", DaysBetween, Chrono(2005, 7, 16), Chrono(2005, 7, 16), 0},
      {"days backwards are negative", DaysBetween, Chrono(2005, 7, 16), Chrono(2005, 7, 1), -15},
      {"days over the whole range", DaysBetween, FirstValidDate, LastValidDate, 3615899},
      {"months ignore the day", MonthsBetween, Chrono(2005, 1, 31), Chrono(2005, 2, 1), 1},
      {"months swapped", MonthsBetween, Chrono(2005, 2, 1), Chrono(2005, 1, 31), -1},
      {"months within one month", MonthsBetween, Chrono(2005, 1, 1), Chrono(2005, 1, 31), 0},
      {"months across years", MonthsBetween, Chrono(2004, 11, 30), Chrono(2006, 2, 1), 15},
      {"months over the whole range", MonthsBetween, FirstValidDate, LastValidDate, 118799},
      {"years ignore month and day", YearsBetween, Chrono(2004, 12, 31), Chrono(2005, 1, 1), 1},
      {"years swapped", YearsBetween, Chrono(2005, 1, 1), Chrono(2004, 12, 31), -1},
      {"years within one year", YearsBetween, Chrono(2005, 1, 1), Chrono(2005, 12, 31), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.between(c.a, c.b), c.expected);
  }
}

// FormatDate takes the longest token it knows at each place, looking at no more than four equal
// letters, and then starts again behind it. Thus ddd on the 6th gives 06 from dd and 6 from the
// last d. Patterns have no escape character, so plain words are risky: "day" on the 16th would
// come out as "16ay".
TEST(CalendarDateTest, FormatDatePatterns) {
  struct Case {
    const char* name;
    CalendarDate date;
    const char* pattern;
    const char* expected;
  } const cases[] = {
      {"selected date", Chrono(2005, 7, 16), "dd-mmm-yyyy", "16-Jul-2005"},
      {"selected date, two-digit day", Chrono(2005, 7, 1), "dd-mmm-yyyy", "01-Jul-2005"},
      {"selected date in March", Chrono(2005, 3, 5), "dd-mmm-yyyy", "05-Mar-2005"},
      {"month shown", Chrono(2005, 7, 16), "mmmm/YYYY", "July/2005"},
      {"month shown on the first", Chrono(2005, 7, 1), "mmmm/YYYY", "July/2005"},
      {"day cell tail", Chrono(2005, 7, 16), "-mmm-yyyy", "-Jul-2005"},
      {"window title", Chrono(2005, 7, 16), "dddd ,d, mmmm, YYYY", "Saturday ,16, July, 2005"},
      {"window title on the first", Chrono(2005, 7, 1), "dddd ,d, mmmm, YYYY",
       "Friday ,1, July, 2005"},
      {"year box", Chrono(2005, 7, 16), "yyyy", "2005"},
      {"month box", Chrono(2005, 7, 16), "mm", "07"},
      {"month box in January", Chrono(2006, 1, 1), "mm", "01"},
      {"years below 1000 get leading zeros", Chrono(100, 3, 5), "dd-mmm-yyyy", "05-Mar-0100"},
      {"year 999", Chrono(999, 12, 31), "yyyy", "0999"},
      {"last valid day", LastValidDate, "dd-mmm-yyyy", "31-Dec-9999"},
      {"tokens match in any case", Chrono(2005, 7, 16), "DD-MmM-yYyY", "16-Jul-2005"},
      {"three d are dd then d", Chrono(2005, 7, 6), "ddd", "066"},
      {"five d are dddd then d", Chrono(2005, 7, 16), "ddddd", "Saturday16"},
      {"five m are mmmm then a lone m, copied", Chrono(2005, 7, 16), "mmmmm", "Julym"},
      {"a lone m is copied as written", Chrono(2005, 7, 16), "M/m", "M/m"},
      {"fewer than four y are copied", Chrono(2005, 7, 16), "y yy yyy", "y yy yyy"},
      {"five y are yyyy then y", Chrono(2005, 7, 16), "yyyyy", "2005y"},
      {"other characters are copied", Chrono(2005, 7, 16), "x d.%\t", "x 16.%\t"},
      {"empty pattern", Chrono(2005, 7, 16), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDate(c.date, c.pattern), c.expected);
  }
}

TEST(CalendarDateTest, FormatDateNamesEveryMonthAndWeekday) {
  for (unsigned month = 1; month <= 12; ++month) {
    SCOPED_TRACE(kFullMonths[month - 1]);
    // The 10th is valid in every month, so DateFromParts-style rolling cannot disturb the month
    // being tested.
    const CalendarDate date = Chrono(2005, month, 10);
    EXPECT_EQ(FormatDate(date, "mmmm"), kFullMonths[month - 1]);
    EXPECT_EQ(FormatDate(date, "mmm"), kShortMonths[month - 1]);
  }
  // Seven consecutive days, Sunday to Saturday, so each entry of the weekday table is read once.
  struct Case {
    CalendarDate date;
    const char* name;
  } const weekdays[] = {
      {Chrono(2005, 7, 17), "Sunday"},   {Chrono(2005, 7, 18), "Monday"},
      {Chrono(2005, 7, 19), "Tuesday"},  {Chrono(2005, 7, 20), "Wednesday"},
      {Chrono(2005, 7, 21), "Thursday"}, {Chrono(2005, 7, 22), "Friday"},
      {Chrono(2005, 7, 23), "Saturday"},
  };
  for (const Case& c : weekdays) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDate(c.date, "dddd"), c.name);
  }
}

// Forces TextWriter out of its 64-byte buffer. Each repeat writes 21 characters, so three fill 63,
// and the next "Wednesday" flushes them to the heap string. After 40 repeats that has happened 13
// times, and the last 21 characters are still in the buffer, so Finish must flush before it
// returns the 840 characters.
TEST(CalendarDateTest, FormatDateWritesLongTexts) {
  std::string pattern;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    pattern += "dddd mmmm, ";
    expected += "Wednesday September, ";
  }
  EXPECT_EQ(FormatDate(Chrono(2005, 9, 7), pattern), expected);
}

// This overload parses first and then formats. A month text passes through as the first of its
// month, and a text that ParseDate refuses yields the parser's own failure instead of an empty
// string.
TEST(CalendarDateTest, FormatDateOfText) {
  struct Case {
    const char* name;
    const char* text;
    const char* pattern;
    Result<std::string> expected;
  } const cases[] = {
      {"day form to the selected date form", "1-Jul-2005", "dd-mmm-yyyy", "01-Jul-2005"},
      {"month shown to the day cell tail", "July/2005", "-mmm-yyyy", "-Jul-2005"},
      {"month number to the month shown", "07/2005", "mmmm/YYYY", "July/2005"},
      {"placeholder", "--/---/----", "dd-mmm-yyyy", std::unexpected(Failure::Conversion)},
      {"empty text", "", "mmmm/YYYY", std::unexpected(Failure::Conversion)},
      {"a typing error", "Julyy/2005", "mmmm/YYYY", std::unexpected(Failure::Conversion)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDate(std::string_view(c.text), c.pattern), c.expected);
  }
}

// ParseDate packs the token kinds into one number, four bits each, and switches on it. "July/2005"
// is month name, slash, four-digit number: 5, 6, 4, or 0x564. A run of blanks is one token
// whatever its length, so "16  Jul\t2005" has the same shape as "16 Jul 2005". "July 16, 2005"
// uses all six token places, so a longer form would need a larger kMaxTokens.
TEST(CalendarDateTest, ParseDateAcceptsTheDateForms) {
  struct Case {
    const char* name;
    std::string_view text;
    CalendarDate expected;
  } const cases[] = {
      {"full month name and year", "July/2005", Chrono(2005, 7, 1)},
      {"month name in lower case", "july/2005", Chrono(2005, 7, 1)},
      {"month name in upper case", "JULY/2005", Chrono(2005, 7, 1)},
      {"short month name and year", "Jul/2005", Chrono(2005, 7, 1)},
      {"May is short and full at once", "May/2005", Chrono(2005, 5, 1)},
      {"the longest month name", "September/2005", Chrono(2005, 9, 1)},
      {"two-digit month number", "07/2005", Chrono(2005, 7, 1)},
      {"one-digit month number", "7/2005", Chrono(2005, 7, 1)},
      {"month 12", "12/2005", Chrono(2005, 12, 1)},
      {"day form", "16-Jul-2005", Chrono(2005, 7, 16)},
      {"day form, two-digit day", "01-Jul-2005", Chrono(2005, 7, 1)},
      {"day form, one-digit day", "1-Jul-2005", Chrono(2005, 7, 1)},
      {"day form, lower case", "1-jul-2005", Chrono(2005, 7, 1)},
      {"day form with the full name", "16-July-2005", Chrono(2005, 7, 16)},
      {"29 February of a leap year", "29-Feb-2004", Chrono(2004, 2, 29)},
      {"29 February 2000", "29-Feb-2000", Chrono(2000, 2, 29)},
      {"ISO 8601", "2005-07-16", Chrono(2005, 7, 16)},
      {"day, blank, month name, blank, year", "16 Jul 2005", Chrono(2005, 7, 16)},
      {"several blanks and tabs between", "16  Jul\t2005", Chrono(2005, 7, 16)},
      {"month name, day, comma, year", "July 16, 2005", Chrono(2005, 7, 16)},
      {"short name, day, comma, year", "Jul 6, 2005", Chrono(2005, 7, 6)},
      {"no blank after the comma", "July 16,2005", Chrono(2005, 7, 16)},
      {"leading and trailing blanks", "  16-Jul-2005 \t", Chrono(2005, 7, 16)},
      {"first valid day", "01-Jan-0100", FirstValidDate},
      {"first valid month", "January/0100", FirstValidDate},
      {"last valid day", "31-Dec-9999", LastValidDate},
      {"last valid month by number", "12/9999", Chrono(9999, 12, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseDate(c.text), c.expected);
  }
}

// The rows fail at different stages. Dots and signs are refused as characters, "Julyy" as a word,
// "16/07/2005" because no case has its shape, and "29-Feb-2005" only in NamedDate, which knows the
// month's length. A fifth digit in a row ends the parse, so the long run of digits never overflows
// the int.
TEST(CalendarDateTest, ParseDateRejectsTextsThatNameNoDate) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    // A view with its own length is needed for the NUL row: the sv literal has 12 characters,
    // while a plain C string would end before the NUL and read as a valid date.
    std::string_view text;
  } const cases[] = {
      {"the placeholder", "--/---/----"},
      {"empty text", ""},
      {"blanks only", "   "},
      {"three-digit year", "July/205"},
      {"five-digit year", "July/02005"},
      {"two-digit year", "07/05"},
      {"month 13", "13/2005"},
      {"month 0", "0/2005"},
      {"three-digit month", "007/2005"},
      {"day 32", "32-Jul-2005"},
      {"day 0", "0-Jul-2005"},
      {"three-digit day", "016-Jul-2005"},
      {"29 February of a common year", "29-Feb-2005"},
      {"29 February 1900", "29-Feb-1900"},
      {"31 April", "31-Apr-2005"},
      {"two numbers for day and month", "16/07/2005"},
      {"two numbers, month first", "07/16/2005"},
      {"two numbers with dashes", "16-07-2005"},
      {"dots", "16.07.2005"},
      {"year first with slashes", "2005/07/16"},
      {"ISO with a one-digit month", "2005-7-16"},
      {"ISO month 13", "2005-13-01"},
      {"ISO 30 February", "2005-02-30"},
      {"two-letter month name", "Ju/2005"},
      {"misspelt month name", "Julyy/2005"},
      {"four-letter abbreviation", "Sept/2005"},
      {"another word", "Jly/2005"},
      {"month and year with a blank", "July 2005"},
      {"month name and year with a dash", "July-2005"},
      {"comma form without the comma", "July 16 2005"},
      {"comma in the blank form", "16 Jul, 2005"},
      {"blanks around the slash", "July / 2005"},
      {"trailing text", "16-Jul-2005x"},
      {"a time after the date", "16-Jul-2005 12:00"},
      {"leading text", "x16-Jul-2005"},
      {"doubled dash", "16--Jul-2005"},
      {"plus sign", "+7/2005"},
      {"minus sign", "-7/2005"},
      {"year 99", "31-Dec-0099"},
      {"year 0", "01/0000"},
      {"a NUL inside", "16-Jul-2005\0"sv},
      {"a letter outside ASCII", "16-J\xC3\xBCl-2005"},
      {"a run of many digits", "123456789012345678901234567890/2005"},
      {"too many parts", "1 1 1 1 1 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every refusal gives Conversion, even for a year such as 0099 that is merely out of range;
    // Range is what the arithmetic functions report.
    EXPECT_EQ(ParseDate(c.text), std::unexpected(Failure::Conversion));
  }
}

TEST(CalendarDateTest, CurrentDateCanBeFixedForTests) {
  const CalendarDate someDay = Chrono(2005, 7, 16);
  {
    // The inner block ends the object's life before the last expectation, which needs the clock to
    // be back in use. A fixed date left behind would also reach later tests in the same process.
    const FixedToday fixed(someDay);
    EXPECT_EQ(CurrentDate(), someDay);
    EXPECT_EQ(CurrentDate(), someDay) << "stays fixed";
  }
  EXPECT_NE(CurrentDate(), someDay) << "back on the clock (unless the clock says 16 July 2005)";
}

// Reads the clock without going through CurrentDate, so the test below has an independent value to
// compare. tm_year counts from 1900 and tm_mon from 0: July 2005 is stored as 105 and 6.
CalendarDate LocalDateOfClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Chrono(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday));
}

// CurrentDate must be called between the two other readings. If the day changes during the test,
// its answer then equals one of them, whereas a single reading could differ by a day. The test
// also needs the fixed date to be unset, since CurrentDate returns that before it looks at the
// clock.
TEST(CalendarDateTest, CurrentDateFollowsTheLocalClock) {
  const CalendarDate before = LocalDateOfClock();
  const CalendarDate today = CurrentDate();
  const CalendarDate after = LocalDateOfClock();
  // Midnight may pass between the readings.
  EXPECT_TRUE(today == before || today == after) << today.DayNumber();
}

}  // namespace
}  // namespace dates
