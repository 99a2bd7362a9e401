// Feeds arbitrary bytes to the add-days box's text handling: the count conversion, the count
// added to a date as the box's Change handler does, and the cut to the box's six characters.
// The grammar and std::from_chars are the oracle for the conversion; the sanitizers watch the rest.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dates/calendar_date.h"
#include "main_window/day_count.h"

namespace {

constexpr std::size_t kLimit = 6;  // characters the add-days box keeps

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_day_count: %s\n", what);
  std::abort();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// How many bytes a UTF-8 sequence that starts with `lead` has; 1 for a byte that leads none.
std::size_t Announced(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xC0 && byte < 0xE0) return 2;
  if (byte >= 0xE0 && byte < 0xF0) return 3;
  if (byte >= 0xF0 && byte < 0xF8) return 4;
  return 1;
}

// The characters as the box shows them: a whole sequence is one, and every byte outside one (a
// stray continuation byte, a lead byte cut short) is one of its own, shown as one mark.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view sequence = text.substr(at, Announced(text[at]));
    const bool whole = sequence.size() == Announced(text[at]) &&
                       std::all_of(sequence.begin() + 1, sequence.end(), [](char c) {
                         return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                       });
    characters.push_back(whole ? sequence : text.substr(at, 1));
    at += characters.back().size();
  }
  return characters;
}

// What std::from_chars makes of the number once blanks and one leading "+" are gone; false when
// it does not take the whole text. The character set keeps out "inf" and "nan", which from_chars
// takes but the box must not.
bool FromChars(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  if (text.empty()) return false;
  for (const char c : text) {
    const bool allowed =
        (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

void CheckConversion(std::string_view text) {
  const dates::Result<double> count = main_window::ParseDayCount(text);
  double expected = 0;
  const bool converts = FromChars(TrimBlanks(text), expected);
  // So a text of an optional sign and digits only converts, to the number std::from_chars reads,
  // unless that number is too large for a double.
  Check(count.has_value() == converts, "the count converts exactly when std::from_chars does");
  if (!count) {
    Check(count.error() == dates::Failure::Conversion, "a count that does not convert says so");
    return;
  }
  Check(std::isfinite(*count), "a count that converts is finite");
  Check(*count == expected && std::signbit(*count) == std::signbit(expected),
        "the count is the number std::from_chars reads");

  // The box's Change handler: the start date plus the count rounded, halves away from zero.
  for (const dates::CalendarDate start :
       {dates::FirstValidDate, dates::CalendarDate(38549), dates::LastValidDate}) {
    const dates::Result<dates::CalendarDate> end = dates::AddDays(start, *count);
    const double day = start.DayNumber() + std::round(*count);
    const bool inRange =
        day >= dates::FirstValidDate.DayNumber() && day <= dates::LastValidDate.DayNumber();
    Check(end.has_value() == inRange, "AddDays succeeds exactly when the day lies in range");
    if (!end) {
      Check(end.error() == dates::Failure::Range, "AddDays out of range is a range failure");
      continue;
    }
    Check(end->DayNumber() == day, "AddDays adds the rounded count");
    Check(dates::ParseDate(dates::FormatDate(*end, "dd-mmm-yyyy")) == *end,
          "the result box's text reads back to the result");
  }
}

// The bytes after a view must not change what it converts to: a prefix of the input, still
// followed by its last byte, against a copy of the prefix alone in a buffer of its own size.
void CheckStaysInside(std::string_view text) {
  if (text.empty()) return;
  const std::string_view prefix = text.substr(0, text.size() - 1);
  const auto copy = std::make_unique<char[]>(prefix.size() + 1);
  prefix.copy(copy.get(), prefix.size());
  const dates::Result<double> inPlace = main_window::ParseDayCount(prefix);
  const dates::Result<double> alone =
      main_window::ParseDayCount(std::string_view(copy.get(), prefix.size()));
  Check(inPlace.has_value() == alone.has_value(), "a view converts as its copy does");
  if (inPlace) {
    Check(*inPlace == *alone && std::signbit(*inPlace) == std::signbit(*alone),
          "a view gives the number its copy gives");
  }
}

void CheckLimit(std::string_view text, int caret) {
  const main_window::LimitedCount kept = main_window::KeepWithinLimit(text, caret, kLimit);
  const std::vector<std::string_view> characters = Characters(text);
  const std::size_t length = characters.size();
  const int at = caret < 0                          ? 0
                 : caret > static_cast<int>(length) ? static_cast<int>(length)
                                                    : caret;
  if (length <= kLimit) {
    Check(kept.Text == text, "a short enough count stays as it is");
    Check(kept.Caret == at, "the caret of a short enough count stays where it is");
    return;
  }
  // A cut may join a lead byte before it to stray continuation bytes after it, which then show
  // as one character: the limit is a most.
  Check(Characters(kept.Text).size() <= kLimit, "a long count is cut to the limit");
  Check(kept.Caret >= 0 && kept.Caret <= static_cast<int>(kLimit), "the caret stays in the text");
  // One run of the text goes, the rest stays in order.
  Check(kept.Text.size() < text.size(), "cutting removes bytes");
  std::size_t same = 0;
  while (same < kept.Text.size() && kept.Text[same] == text[same]) ++same;
  std::size_t tail = 0;
  while (tail < kept.Text.size() &&
         kept.Text[kept.Text.size() - 1 - tail] == text[text.size() - 1 - tail]) {
    ++tail;
  }
  Check(same + tail >= kept.Text.size(), "cutting removes one run of the text");
  const std::size_t excess = length - kLimit;
  if (static_cast<std::size_t>(at) >= excess) {
    Check(kept.Caret == at - static_cast<int>(excess), "the excess goes from before the caret");
  } else {
    Check(kept.Caret == 0, "a caret too near the start ends at the start");
  }
  // What goes is `excess` whole characters from the caret kept on.
  std::string expected;
  for (std::size_t k = 0; k < length; ++k) {
    const auto first = static_cast<std::size_t>(kept.Caret);
    if (k < first || k >= first + excess) expected += characters[k];
  }
  Check(kept.Text == expected, "the excess goes as whole characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckConversion(text);
  CheckStaysInside(text);
  const int length = static_cast<int>(Characters(text).size());
  for (const int caret : {-1, 0, length / 2, length, length + 3}) CheckLimit(text, caret);
  return 0;
}
