// Reading the number of days typed into the add-days box. Pure and independent of the locale, so
// a count means the same on every desktop; what the window does with a failure is its own affair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dates/calendar_date.h"

namespace main_window {

// Accepts the whole text as one number, with blanks (spaces, tabs) allowed before and after it:
//   an optional sign:                 12   -5   +3
//   an optional decimal point:        1.6  .5   5.   -0.25
//   an optional exponent (e or E):    1e3  2.5E-1  -1e+2
// Everything else is a conversion failure: the empty text, blanks alone, a lone sign or point,
// letters, thousands separators ("1,000"), a decimal comma, hexadecimal, "inf" and "nan", and a
// number whose magnitude a double cannot hold (1e400, 1e-400).
dates::Result<double> ParseDayCount(std::string_view text);

// The add-days box's text and caret, in characters, once it has been cut to `limit` characters.
struct LimitedCount {
  std::string Text;
  int Caret = 0;
  friend bool operator==(const LimitedCount&, const LimitedCount&) = default;
};

// What one Backspace per character over `limit` leaves: the excess goes from just before the
// caret. Where the caret stands too near the start for that, the rest goes from just after it,
// so the text always ends with at most `limit` characters. Characters are counted as
// text/characters.h counts them; a caret outside the text counts as standing at its nearer end.
LimitedCount KeepWithinLimit(std::string_view text, int caret, std::size_t limit);

}  // namespace main_window
