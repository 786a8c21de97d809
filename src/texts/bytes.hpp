// The byte rules of Shift JIS text and of its files, written once for every reader and writer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace replypad {

// Ends a text file written by MS-DOS programs; what follows it is not part of the text.
inline constexpr char kCtrlZ = 26;
inline constexpr std::string_view kCrLf = "\r\n";

// A byte that opens a double-byte Shift JIS character (CP932 included).
constexpr bool is_sjis_lead_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

// A byte that may stand second in a double-byte Shift JIS character.
constexpr bool is_sjis_trail_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc);
}

// Where a double-byte character begins: a lead byte with a trail byte after it. Characters are
// found by scanning from the start of a text; a lead byte that no trail byte follows is a byte
// of its own, and such text is cut as it stands.
constexpr bool starts_double_byte(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && is_sjis_lead_byte(text[at]) && is_sjis_trail_byte(text[at + 1]);
}

// How many of `text`'s first `max` bytes a field may take without splitting a double-byte
// character: `max`, or one fewer when a character spans the cut.
constexpr std::size_t sjis_cut(std::string_view text, std::size_t max) {
  if (max >= text.size()) return text.size();
  for (std::size_t i = 0; i < max;) {
    if (!starts_double_byte(text, i)) {
      ++i;
      continue;
    }
    if (i + 1 == max) return i;
    i += 2;
  }
  return max;
}

// The same for a piece of a longer line, whose character across the cut starts the next piece;
// never 0 for a `max` above 0, so that cutting a line into pieces always ends.
constexpr std::size_t sjis_piece(std::string_view text, std::size_t max) {
  const std::size_t cut = sjis_cut(text, max);
  return cut > 0 ? cut : std::min(max, text.size());
}

// The first character boundary at or after `column`: a column that falls on the second byte of a
// double-byte character moves past it.
constexpr std::size_t sjis_column(std::string_view text, std::size_t column) {
  for (std::size_t i = 0; i < column && i < text.size();) {
    if (!starts_double_byte(text, i)) {
      ++i;
      continue;
    }
    if (i + 1 == column) return column + 1;
    i += 2;
  }
  return column;
}

// True when cutting `text` after `n` bytes would leave the first byte of a double-byte character
// without its second, the characters found by scanning from the start. Bytes past the end of
// `text` count as NULs.
constexpr bool ends_inside_double_byte(std::string_view text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= text.size() || !is_sjis_lead_byte(text[i])) continue;
    if (i == n - 1) return true;
    ++i;  // its second byte is not looked at
  }
  return false;
}

// The date and time pictures skip one byte more on each side than Shift JIS has lead bytes: that
// wider range is how their scan has always read a picture, and pictures rely on it.
constexpr bool is_picture_lead_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return (b >= 0x80 && b <= 0x9f) || b >= 0xe0;
}

// ASCII letters in lower case; every other byte, Shift JIS ones included, as it stands.
constexpr char fold_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case of ASCII letters ignored; other bytes compared as they stand.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
  return true;
}

constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace replypad
