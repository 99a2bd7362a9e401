// The expectations of the whole-program checks are only as good as their oracle: its readings
// and calendar against values worked out by hand.
#include "tests/oracle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace reliability {
namespace {

TEST(Oracle, ReadsPanelDatesOnlyInTheirOwnForm) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<Ymd> date;
  };
  const Case cases[] = {
      {"two-digit day", "05-Mar-2005", Ymd{2005, 3, 5}},
      {"first day of the range", "01-Jan-0100", Ymd{100, 1, 1}},
      {"first day of the range, three-digit year", "01-Jan-100", Ymd{100, 1, 1}},
      {"last day of the range", "31-Dec-9999", Ymd{9999, 12, 31}},
      {"leap day", "29-Feb-2004", Ymd{2004, 2, 29}},
      {"no leap day in 1900", "29-Feb-1900", std::nullopt},
      {"one-digit day", "5-Mar-2005", std::nullopt},
      {"month in capitals", "05-MAR-2005", std::nullopt},
      {"before the range", "31-Dec-0099", std::nullopt},
      {"after the range", "01-Jan-10000", std::nullopt},
      {"placeholder", "--/---/----", std::nullopt},
      {"day 32", "32-Jan-2005", std::nullopt},
      {"trailing blank", "05-Mar-2005 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPanelDate(c.text), c.date) << c.name;
}

TEST(Oracle, TellsTheMonthOfTheFormsItKnowsAndNoOther) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<YearMonth> month;
  };
  const Case cases[] = {
      {"the program's own", "July/2005", YearMonth{2005, 7}},
      {"short name, small letters", "jul/2005", YearMonth{2005, 7}},
      {"two-digit number", "07/2005", YearMonth{2005, 7}},
      {"one-digit number", "7/2005", YearMonth{2005, 7}},
      {"a day", "16-Jul-2005", YearMonth{2005, 7}},
      {"a day with the full name", "1-July-2005", YearMonth{2005, 7}},
      {"first month of the range", "January/0100", YearMonth{100, 1}},
      {"last month of the range", "December/9999", YearMonth{9999, 12}},
      {"month 13", "13/2005", std::nullopt},
      {"year below the range", "July/0099", std::nullopt},
      {"three-digit year", "July/100", std::nullopt},
      {"no such day", "31-Feb-2005", std::nullopt},
      {"leading blank: not judged", " July/2005", std::nullopt},
      {"another order: not judged", "2005-07-16", std::nullopt},
      {"placeholder", "--/---/----", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MonthNamedBy(c.text), c.month) << c.name;
}

TEST(Oracle, ReadsCountsAsTheirNotationSays) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<double> count;
  };
  const Case cases[] = {
      {"whole", "12", 12},
      {"negative", "-5", -5},
      {"plus sign", "+3", 3},
      {"fraction", "1.6", 1.6},
      {"leading point", ".5", 0.5},
      {"trailing point", "5.", 5},
      {"exponent", "1e3", 1000},
      {"negative exponent", "2.5E-1", 0.25},
      {"blanks around", " \t42 ", 42},
      {"largest exponent", "1e308", 1e308},
      {"too large", "1e309", std::nullopt},
      {"too small", "1e-400", std::nullopt},
      {"zero is no underflow", "0e-400", 0},
      {"empty", "", std::nullopt},
      {"lone sign", "-", std::nullopt},
      {"lone point", ".", std::nullopt},
      {"thousands", "1,000", std::nullopt},
      {"hexadecimal", "0x10", std::nullopt},
      {"infinity", "inf", std::nullopt},
      {"letters after", "1x", std::nullopt},
      {"exponent without digits", "1e", std::nullopt},
      {"two numbers", "1 2", std::nullopt},
      {"Arabic-Indic digit", "\xD9\xA3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadCount(c.text), c.count) << c.name;
}

TEST(Oracle, AddsRoundedDaysWithinTheRange) {
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, 10), (Ymd{2005, 3, 15}));
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, -5), (Ymd{2005, 2, 28}));
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, 1.6), (Ymd{2005, 3, 7}));
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, 1.4), (Ymd{2005, 3, 6}));
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, 2.5), (Ymd{2005, 3, 8}));
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, -2.5), (Ymd{2005, 3, 2}));
  EXPECT_EQ(AddRoundedDays({9999, 12, 31}, 0.4), (Ymd{9999, 12, 31}));
  EXPECT_EQ(AddRoundedDays({9999, 12, 31}, 0.5), std::nullopt);
  EXPECT_EQ(AddRoundedDays({100, 1, 1}, -0.5), std::nullopt);
  EXPECT_EQ(AddRoundedDays({2005, 3, 5}, 1e308), std::nullopt);
}

TEST(Oracle, GridsOfKnownMonths) {
  using testing::ElementsAre;
  // July 2005: the first is a Friday; 26 to 30 June before it.
  const auto july = ExpectedGrid(2005, 7);
  EXPECT_THAT(
      std::vector<std::string>(july.begin(), july.begin() + 6),
      ElementsAre("26 hidden", "27 hidden", "28 hidden", "29 hidden", "30 hidden", "1 shown"));
  EXPECT_EQ(july[35], "31 shown");
  EXPECT_EQ(july[36], "1 hidden");
  // February 2009 starts on a Sunday and has 28 days.
  const auto february = ExpectedGrid(2009, 2);
  EXPECT_EQ(february[0], "1 shown");
  EXPECT_EQ(february[27], "28 shown");
  EXPECT_EQ(february[28], "1 hidden");
  // 1 January 100 is a Friday (day -657434: (-657435 mod 7) + 1 = 6); the days before it are
  // 27 to 31 December 99, outside the valid range.
  const auto first = ExpectedGrid(100, 1);
  EXPECT_EQ(first[0], "27 hidden");
  EXPECT_EQ(first[5], "1 shown");
  EXPECT_EQ(first[35], "31 shown");
  // 1 December 9999 is a Wednesday (day 2958435: (2958434 mod 7) + 1 = 4); the grid runs on into
  // January 10000.
  const auto last = ExpectedGrid(9999, 12);
  EXPECT_EQ(last[2], "30 hidden");
  EXPECT_EQ(last[3], "1 shown");
  EXPECT_EQ(last[33], "31 shown");
  EXPECT_EQ(last[34], "1 hidden");
  EXPECT_EQ(last[41], "8 hidden");
}

TEST(Oracle, AgesOfTheWorkedExamples) {
  struct Case {
    Ymd birth, asOf;
    const char* age;
  };
  const Case cases[] = {
      {{1990, 8, 15}, {2005, 3, 3}, "14 Year(s) 6 Month(s) and 16 Day(s)."},
      {{2000, 2, 29}, {2005, 2, 28}, "4 Year(s) 12 Month(s) and 0 Day(s)."},
      {{2000, 2, 29}, {2005, 3, 1}, "5 Year(s) 0 Month(s) and 1 Day(s)."},
      {{2000, 1, 31}, {2005, 3, 1}, "5 Year(s) 1 Month(s) and 1 Day(s)."},
      {{2010, 6, 10}, {2005, 1, 1}, "-6 Year(s) 6 Month(s) and 22 Day(s)."},
      {{2005, 3, 4}, {2005, 3, 3}, "-1 Year(s) 11 Month(s) and 27 Day(s)."},
      {{2004, 12, 31}, {2005, 1, 1}, "0 Year(s) 0 Month(s) and 1 Day(s)."},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpectedAge(c.birth, c.asOf), c.age);
}

TEST(Oracle, CountsCharactersAsCodePoints) {
  EXPECT_EQ(CodePoints("123456"), 6u);
  EXPECT_EQ(CodePoints("\xC3\xA9\xC3\xA9"), 2u);  // é é
  EXPECT_EQ(CodePoints("\xF0\x9F\x98\x80"
                       "1"),
            2u);  // an emoji outside the BMP, then 1
}

}  // namespace
}  // namespace reliability
