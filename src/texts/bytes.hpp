// The byte rules of Shift JIS text and of its files, written once for every reader and writer.
#pragma once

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
