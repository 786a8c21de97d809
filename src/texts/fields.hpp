// Fixed-width text fields: values cut to their room, columns read out of fixed layouts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/bytes.hpp"

namespace replypad {

// `text` up to its first NUL, cut to at most `max_bytes` bytes; a double-byte character that
// the cut would split is left out whole.
inline std::string cut_text(std::string_view text, std::size_t max_bytes) {
  text = text.substr(0, text.find('\0'));
  return std::string(text.substr(0, sjis_cut(text, max_bytes)));
}

// The bytes of `text` from column `from` (counted from 0) up to column `from + width`, stopping
// early at a NUL or at the end of the text (a layout shorter than the columns reads as empty).
// A column that falls inside a double-byte character moves to its end: the field starts after
// it, and ends before a character that would reach past its last column.
inline std::string column_text(std::string_view text, std::size_t from, std::size_t width) {
  const std::size_t start = sjis_column(text, from);
  if (start >= text.size()) return {};
  const std::size_t end = from + width;
  if (end <= start) return {};
  return cut_text(text.substr(start), end - start);
}

// A line without its line end (CR LF, LF or a last CR), so that no field taken from it carries
// the end into the middle of a PAD line.
inline std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

inline bool starts_with_bytes(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace replypad
