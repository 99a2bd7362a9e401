// The character tests shared by the readers of typed text (the date texts here, the add-days box
// in the window). They look at bytes and know no locale: a blank is a space or a tab, a digit is
// 0 to 9. How many characters a text holds is text/characters.h's.
#pragma once

#include <string_view>

namespace dates {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text without its leading and trailing blanks.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

static_assert(TrimBlanks(" \t7 \t") == "7");

}  // namespace dates
