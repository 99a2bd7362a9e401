// The character tests and counts shared by the readers of typed text (the date texts here, the
// add-days box in the window). They look at bytes and know no locale: a blank is a space or a
// tab, a digit is 0 to 9, and a character is one UTF-8 sequence, counted by the byte it starts
// with.
#pragma once

#include <cstddef>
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

// A continuation byte of UTF-8 starts no character.
constexpr bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

constexpr std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += StartsCharacter(c) ? 1u : 0u;
  return count;
}

// Byte offset of character `index`; the end of the text for an index at or past it.
constexpr std::size_t ByteOffset(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t byte = 0; byte < text.size(); ++byte) {
    if (StartsCharacter(text[byte]) && seen++ == index) return byte;
  }
  return text.size();
}

static_assert(CharacterCount("M\xC3\xA4rz") == 4);
static_assert(ByteOffset("M\xC3\xA4rz", 2) == 3);
static_assert(TrimBlanks(" \t7 \t") == "7");

}  // namespace dates
