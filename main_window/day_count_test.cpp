#include "main_window/day_count.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

namespace main_window {
namespace {

struct Accepted {
  const char* name;
  std::string text;
  double value;
};

const Accepted kAccepted[] = {
    {"plain whole number", "12", 12.0},
    {"zero, the box's first text", "0", 0.0},
    {"minus sign", "-5", -5.0},
    {"plus sign", "+3", 3.0},
    {"fraction", "1.6", 1.6},
    {"negative fraction", "-0.25", -0.25},
    {"point first", ".5", 0.5},
    {"point last", "5.", 5.0},
    {"leading zeros", "007", 7.0},
    {"exponent", "1e3", 1000.0},
    {"capital exponent with negative power", "2.5E-1", 0.25},
    {"signed number with signed exponent", "-1e+2", -100.0},
    {"blanks around", "  42 ", 42.0},
    {"tabs around", "\t-7\t", -7.0},
    {"six nines, the box's longest count", "999999", 999999.0},
    {"largest double", "1.7976931348623157e308", 1.7976931348623157e308},
};

class DayCountAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(DayCountAccepts, GivesTheNumber) {
  const auto count = ParseDayCount(GetParam().text);
  ASSERT_TRUE(count.has_value()) << '"' << GetParam().text << '"';
  EXPECT_DOUBLE_EQ(*count, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Notations, DayCountAccepts, testing::ValuesIn(kAccepted),
                         [](const auto& row) {
                           std::string name = row.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

struct Refused {
  const char* name;
  std::string text;
};

const Refused kRefused[] = {
    {"empty", ""},
    {"blanks only", "   "},
    {"lone minus", "-"},
    {"lone plus", "+"},
    {"lone point", "."},
    {"sign and point", "-."},
    {"letters", "abc"},
    {"digit then letter", "1x"},
    {"letter then digit", "x1"},
    {"two signs", "--5"},
    {"sign after blank inside", "- 5"},
    {"blank inside", "1 2"},
    {"two points", "1.2.3"},
    {"thousands separator", "1,000"},
    {"decimal comma", "1,5"},
    {"exponent without digits", "1e"},
    {"exponent with lone sign", "1e-"},
    {"exponent without mantissa", "e5"},
    {"hexadecimal", "0x10"},
    {"infinity", "inf"},
    {"not a number", "nan"},
    {"too large for a double", "1e400"},
    {"too small for a double", "1e-400"},
    {"embedded nul", std::string("1\0", 2)},
    {"non-ASCII digit", "\xd9\xa3"},
};

class DayCountRefuses : public testing::TestWithParam<Refused> {};

TEST_P(DayCountRefuses, AsAConversionFailure) {
  const auto count = ParseDayCount(GetParam().text);
  ASSERT_FALSE(count.has_value()) << '"' << GetParam().text << "\" gave " << *count;
  EXPECT_EQ(count.error(), dates::Failure::Conversion);
}

INSTANTIATE_TEST_SUITE_P(Notations, DayCountRefuses, testing::ValuesIn(kRefused),
                         [](const auto& row) {
                           std::string name = row.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(DayCount, MinusZeroIsZero) {
  const auto count = ParseDayCount("-0");
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, 0.0);
}

TEST(DayCount, ThousandsOfDigitsAreOneNumber) {
  const auto count = ParseDayCount("0." + std::string(5000, '0') + "1e5000");
  ASSERT_TRUE(count.has_value());
  EXPECT_NEAR(*count, 0.1, 1e-12);
}

// One Backspace per excess character, as a person would press them: the independent account of
// what the limit must leave (it stops where the caret reaches the start).
LimitedCount BackspaceUntilShort(std::string text, int caret, std::size_t limit) {
  while (text.size() > limit && caret > 0) {
    text.erase(static_cast<std::size_t>(caret - 1), 1);
    --caret;
  }
  return {text, caret};
}

struct Overlong {
  const char* name;
  std::string text;
  int caret;
  LimitedCount kept;
};

const Overlong kOverlong[] = {
    {"six characters stay", "123456", 3, {"123456", 3}},
    {"shorter text stays", "12", 2, {"12", 2}},
    {"seventh typed at the end", "1234567", 7, {"123456", 6}},
    {"seventh typed in the middle", "1237456", 4, {"123456", 3}},
    {"seventh typed at the start", "7123456", 1, {"123456", 0}},
    {"paste at the end", "1239999", 7, {"123999", 6}},
    {"paste in the middle", "12abcdef34", 8, {"12ab34", 4}},
    {"paste replacing everything", "abcdefghij", 10, {"abcdef", 6}},
};

class LimitRow : public testing::TestWithParam<Overlong> {};

TEST_P(LimitRow, LeavesWhatOneBackspacePerExcessCharacterLeaves) {
  const Overlong& row = GetParam();
  EXPECT_EQ(KeepWithinLimit(row.text, row.caret, 6), row.kept);
  EXPECT_EQ(BackspaceUntilShort(row.text, row.caret, 6), row.kept);
}

INSTANTIATE_TEST_SUITE_P(DaysCount, LimitRow, testing::ValuesIn(kOverlong), [](const auto& row) {
  std::string name = row.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(KeepWithinLimit, AgreesWithBackspacesForEveryCaretOfALongPaste) {
  const std::string text = "12" + std::string(40, '9') + "34";
  for (int caret = 42; caret <= static_cast<int>(text.size()); ++caret) {
    SCOPED_TRACE(caret);
    EXPECT_EQ(KeepWithinLimit(text, caret, 6), BackspaceUntilShort(text, caret, 6));
  }
}

// Backspaces would stop at the start with the text still too long; the limit holds regardless.
TEST(KeepWithinLimit, TakesTheRestAfterTheCaretWhenItStandsNearTheStart) {
  EXPECT_EQ(KeepWithinLimit("12345678", 1, 6), (LimitedCount{"345678", 0}));
  EXPECT_EQ(KeepWithinLimit("12345678", 0, 6), (LimitedCount{"345678", 0}));
  EXPECT_EQ(KeepWithinLimit("12345678", -3, 6), (LimitedCount{"345678", 0}));
  EXPECT_EQ(KeepWithinLimit("12345678", 99, 6), (LimitedCount{"123456", 6}));
}

TEST(KeepWithinLimit, CountsCharactersNotBytes) {
  // "é" is two bytes of UTF-8 and one character.
  const std::string twoAccents = "\xc3\xa9\xc3\xa9";
  EXPECT_EQ(KeepWithinLimit(twoAccents + "1234", 6, 6), (LimitedCount{twoAccents + "1234", 6}));
  EXPECT_EQ(KeepWithinLimit(twoAccents + "12345", 7, 6), (LimitedCount{twoAccents + "1234", 6}));
  EXPECT_EQ(KeepWithinLimit("12\xc3\xa9"
                            "3456",
                            3, 6),
            (LimitedCount{"123456", 2}));
  // A stray continuation byte is a character of its own, as the box shows it: one mark.
  EXPECT_EQ(KeepWithinLimit("\xc3\xa9\xa9"
                            "12345",
                            7, 6),
            (LimitedCount{"\xc3\xa9\xa9"
                          "1234",
                          6}));
}

TEST(KeepWithinLimit, AHundredThousandCharactersInOneStep) {
  const std::string text = "1" + std::string(100000, '2');
  EXPECT_EQ(KeepWithinLimit(text, 100001, 6), (LimitedCount{"122222", 6}));
}

}  // namespace
}  // namespace main_window
