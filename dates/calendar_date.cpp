#include "dates/calendar_date.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <limits>

namespace dates {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Every English short month name is the first three letters of the full one.
constexpr std::size_t kShortNameLength = 3;

// The program runs on one thread; only tests write this.
std::optional<CalendarDate> fixedToday;

constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
  return Lower(c) >= 'a' && Lower(c) <= 'z';
}
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Collects the output of FormatDate on the stack; only a pattern that writes more than the buffer
// holds reaches the heap, so the system's own patterns cost one short string.
class TextWriter {
 public:
  void Put(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  void Put(std::string_view piece) {
    if (used_ + piece.size() > buffer_.size()) Flush();
    if (piece.size() > buffer_.size()) {
      spilled_.append(piece);
      return;
    }
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }
  void PutTwoDigits(int value) {
    Put(static_cast<char>('0' + value / 10));
    Put(static_cast<char>('0' + value % 10));
  }
  void PutNumber(int value, int minDigits) {
    std::array<char, 12> digits{};
    std::size_t count = 0;
    // Widened so that the magnitude of any int is representable.
    std::int64_t rest = value < 0 ? -std::int64_t{value} : std::int64_t{value};
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    while (count < static_cast<std::size_t>(minDigits)) digits[count++] = '0';
    if (value < 0) Put('-');
    while (count != 0) Put(digits[--count]);
  }
  std::string Finish() {
    if (spilled_.empty()) return std::string(buffer_.data(), used_);
    Flush();
    return std::move(spilled_);
  }

 private:
  void Flush() {
    spilled_.append(buffer_.data(), used_);
    used_ = 0;
  }

  std::array<char, 64> buffer_;
  std::size_t used_ = 0;
  std::string spilled_;
};

// Counts how many of the next characters, up to four, are `letter` in either case.
std::size_t RunOf(std::string_view text, char letter) {
  std::size_t n = 0;
  while (n < 4 && n < text.size() && Lower(text[n]) == letter) ++n;
  return n;
}

// 1 to 12 for a full or short month name in any case, 0 for any other word.
int MonthFromName(std::string_view word) {
  if (word.size() < kShortNameLength) return 0;
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    const std::string_view full = kMonthNames[m];
    if (word.size() != kShortNameLength && word.size() != full.size()) continue;
    if (EqualsIgnoringCase(word, full.substr(0, word.size()))) return static_cast<int>(m) + 1;
  }
  return 0;
}

// ParseDate first cuts the text into at most six tokens and then matches their kinds as a whole.
// A number's kind is its digit count, so "7" and "07" are both accepted where a day or month
// stands, and a year must have four digits.
enum TokenKind : std::uint32_t {
  kNumber1 = 1,
  kNumber2,
  kNumber3,
  kNumber4,
  kMonthName,
  kSlash,
  kDash,
  kComma,
  kBlanks,
};
struct Token {
  TokenKind Kind;
  int Value;  // the number, or the month of a month name
};
constexpr std::size_t kMaxTokens = 6;

// The kinds of a token sequence, four bits each; no kind is 0, so every sequence is distinct.
template <class... Kinds>
consteval std::uint32_t Shape(Kinds... kinds) {
  std::uint32_t shape = 0;
  ((shape = shape << 4 | kinds), ...);
  return shape;
}

Result<CalendarDate> NamedDate(int year, int month, int day) {
  // Four digits allow years 0 to 9999; only 100 onwards lie in the valid range.
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::unexpected(Failure::Conversion);
  }
  return CalendarDate(DaysFromCivil(year, month, day));
}

}  // namespace

Result<CalendarDate> AddDays(CalendarDate date, double count) {
  if (!std::isfinite(count)) return std::unexpected(Failure::Range);
  const double rounded = std::round(count);
  // Compared as doubles before any conversion, so that no count can overflow an integer.
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(Failure::Range);
  }
  const std::int64_t n = std::int64_t{date.DayNumber()} + static_cast<std::int32_t>(rounded);
  if (n < FirstValidDate.DayNumber() || n > LastValidDate.DayNumber()) {
    return std::unexpected(Failure::Range);
  }
  return CalendarDate(static_cast<std::int32_t>(n));
}

CalendarDate CurrentDate() {
  if (fixedToday) return *fixedToday;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    const int year = local.tm_year + 1900;
    if (auto today = DateFromParts(year, local.tm_mon + 1, local.tm_mday)) return *today;
    return year < 100 ? FirstValidDate : LastValidDate;
  }
  // Only a clock set far beyond the valid range gets here, as it does when the year does not fit:
  // the nearest valid day keeps every later step inside the range.
  return now < 0 ? FirstValidDate : LastValidDate;
}

void SetCurrentDateForTesting(std::optional<CalendarDate> today) {
  fixedToday = today;
}

std::string FormatDate(CalendarDate date, std::string_view pattern) {
  const CivilDate civil = CivilFromDays(date.DayNumber());
  const std::string_view monthName = kMonthNames[static_cast<std::size_t>(civil.Month - 1)];
  TextWriter out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const std::string_view rest = pattern.substr(i);
    const char letter = Lower(rest.front());
    const std::size_t run = RunOf(rest, letter);
    std::size_t used = 1;
    if (letter == 'd' && run == 4) {
      out.Put(kWeekdayNames[static_cast<std::size_t>(WeekdayOf(date) - 1)]);
      used = 4;
    } else if (letter == 'd' && run >= 2) {
      out.PutTwoDigits(civil.Day);
      used = 2;
    } else if (letter == 'd') {
      out.PutNumber(civil.Day, 1);
    } else if (letter == 'm' && run >= 2) {
      if (run == 4) {
        out.Put(monthName);
      } else if (run == 3) {
        out.Put(monthName.substr(0, kShortNameLength));
      } else {
        out.PutTwoDigits(civil.Month);
      }
      used = run;
    } else if (letter == 'y' && run == 4) {
      out.PutNumber(civil.Year, 4);
      used = 4;
    } else {
      out.Put(rest.front());
    }
    i += used;
  }
  return out.Finish();
}

Result<std::string> FormatDate(std::string_view text, std::string_view pattern) {
  const Result<CalendarDate> date = ParseDate(text);
  if (!date) return std::unexpected(date.error());
  return FormatDate(*date, pattern);
}

Result<CalendarDate> ParseDate(std::string_view text) {
  const auto fail = std::unexpected(Failure::Conversion);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  std::array<Token, kMaxTokens> tokens{};
  std::size_t count = 0;
  std::uint32_t shape = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (count == kMaxTokens) return fail;
    const std::size_t start = i;
    Token token{};
    if (IsDigit(text[i])) {
      int value = 0;
      while (i < text.size() && IsDigit(text[i])) {
        if (i - start == 4) return fail;
        value = value * 10 + (text[i] - '0');
        ++i;
      }
      token = {static_cast<TokenKind>(kNumber1 + (i - start - 1)), value};
    } else if (IsLetter(text[i])) {
      while (i < text.size() && IsLetter(text[i])) ++i;
      const int month = MonthFromName(text.substr(start, i - start));
      if (month == 0) return fail;
      token = {kMonthName, month};
    } else if (IsBlank(text[i])) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      token = {kBlanks, 0};
    } else {
      switch (text[i]) {
        case '/':
          token = {kSlash, 0};
          break;
        case '-':
          token = {kDash, 0};
          break;
        case ',':
          token = {kComma, 0};
          break;
        default:
          return fail;
      }
      ++i;
    }
    tokens[count++] = token;
    shape = shape << 4 | token.Kind;
  }

  const auto value = [&tokens](std::size_t index) { return tokens[index].Value; };
  switch (shape) {
    // July/2005, Jul/2005
    case Shape(kMonthName, kSlash, kNumber4):
    // 07/2005, 7/2005
    case Shape(kNumber1, kSlash, kNumber4):
    case Shape(kNumber2, kSlash, kNumber4):
      return NamedDate(value(2), value(0), 1);
    // 16-Jul-2005, 1-July-2005
    case Shape(kNumber1, kDash, kMonthName, kDash, kNumber4):
    case Shape(kNumber2, kDash, kMonthName, kDash, kNumber4):
    // 16 Jul 2005
    case Shape(kNumber1, kBlanks, kMonthName, kBlanks, kNumber4):
    case Shape(kNumber2, kBlanks, kMonthName, kBlanks, kNumber4):
      return NamedDate(value(4), value(2), value(0));
    // 2005-07-16
    case Shape(kNumber4, kDash, kNumber2, kDash, kNumber2):
      return NamedDate(value(0), value(2), value(4));
    // July 16, 2005 (also without the blank after the comma)
    case Shape(kMonthName, kBlanks, kNumber1, kComma, kBlanks, kNumber4):
    case Shape(kMonthName, kBlanks, kNumber2, kComma, kBlanks, kNumber4):
      return NamedDate(value(5), value(0), value(2));
    case Shape(kMonthName, kBlanks, kNumber1, kComma, kNumber4):
    case Shape(kMonthName, kBlanks, kNumber2, kComma, kNumber4):
      return NamedDate(value(4), value(0), value(2));
    default:
      return fail;
  }
}

}  // namespace dates
