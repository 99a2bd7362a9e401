#include "dates/month_grid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dates/date_testing.h"

namespace dates {
namespace {

std::string Describe(const std::array<DayCell, 42>& cells) {
  std::string text;
  for (const DayCell& cell : cells) {
    text += std::to_string(cell.Day) + (cell.InMonth ? " " : "h ");
  }
  return text;
}

// The layout worked out by hand from three numbers: the cell of the first, the month's length and
// the caption of cell 0 when the month does not start there.
std::array<DayCell, 42> Layout(int firstCell, int length, int leadingCaption) {
  std::array<DayCell, 42> cells{};
  for (int i = 0; i < 42; ++i) {
    DayCell& cell = cells[static_cast<std::size_t>(i)];
    if (i < firstCell) {
      cell = {leadingCaption + i, false};
    } else if (i < firstCell + length) {
      cell = {i - firstCell + 1, true};
    } else {
      cell = {i - firstCell - length + 1, false};
    }
  }
  return cells;
}

TEST(MonthGridTest, KnownMonths) {
  struct Case {
    const char* name;
    int year, month;
    int firstCell, length, leadingCaption;
  } const cases[] = {
      {"July 2005 starts on a Friday: 26 to 30 June hidden before it", 2005, 7, 5, 31, 26},
      {"February 2009 starts on a Sunday and fills four rows", 2009, 2, 0, 28, 0},
      {"February 2004 has 29 days from a Sunday", 2004, 2, 0, 29, 0},
      {"May 2010 starts on a Saturday and uses all six rows", 2010, 5, 6, 31, 25},
      {"January 100: 27 to 31 December 99 hidden before it", 100, 1, 5, 31, 27},
      {"December 9999: 1 to 8 January 10000 hidden after it", 9999, 12, 3, 31, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::array<DayCell, 42>> grid = MonthGrid(c.year, c.month);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(Describe(*grid), Describe(Layout(c.firstCell, c.length, c.leadingCaption)));
  }
}

TEST(MonthGridTest, EveryMonthOfTheRangeAgreesWithChrono) {
  using namespace std::chrono;
  int wrong = 0;
  std::string firstWrong;
  for (int y = 100; y <= 9999; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const sys_days first{year{y} / month{m} / 1};
      const sys_days start = first - days{weekday{first}.c_encoding()};
      std::array<DayCell, 42> expected{};
      for (std::size_t i = 0; i < 42; ++i) {
        const year_month_day d{start + days{static_cast<int>(i)}};
        expected[i] = {static_cast<int>(static_cast<unsigned>(d.day())), d.month() == month{m}};
      }
      const Result<std::array<DayCell, 42>> grid = MonthGrid(y, static_cast<int>(m));
      if (!grid || *grid != expected) {
        if (wrong++ == 0) firstWrong = std::to_string(m) + "/" + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong month: " << firstWrong;
}

TEST(MonthGridTest, MonthsOutsideTheRangeFail) {
  struct Case {
    const char* name;
    int year, month;
  } const cases[] = {
      {"month 0", 2005, 0},
      {"month 13", 2005, 13},
      {"December 99", 99, 12},
      {"January 10000", 10000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::array<DayCell, 42>> grid = MonthGrid(c.year, c.month);
    ASSERT_FALSE(grid.has_value());
    EXPECT_EQ(grid.error(), Failure::Range);
  }
}

}  // namespace
}  // namespace dates
