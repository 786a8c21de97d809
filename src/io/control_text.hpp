// The text of a control file: Shift JIS bytes as they stand, or UTF-8 from today's editors
// converted to CP932, so that what reaches the PAD file is always Shift JIS.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace replypad {

enum class ControlEncoding {
  shift_jis,    // the bytes as they stand
  utf8,         // UTF-8, to be converted to CP932
  broken_utf8,  // starts with a UTF-8 byte-order mark, yet is not UTF-8 after it
};

struct ControlEncodingChoice {
  ControlEncoding encoding = ControlEncoding::shift_jis;
  // The bytes to take: for UTF-8 they start after the byte-order mark and stop at the first
  // Ctrl-Z, where the line reader would stop anyway.
  std::size_t text_begin = 0;
  std::size_t text_end = 0;
  std::size_t broken_at = 0;  // broken_utf8: the first byte that is not UTF-8
};

// UTF-8 when the bytes start with a byte-order mark, or when they are valid UTF-8 and hold a
// Japanese character (U+3000-U+30FF, U+4E00-U+9FFF, U+FF00-U+FFEF). A short Shift JIS text can
// be valid UTF-8 by chance ("ﾃｽ" is "ý"), but it hardly ever spells kana or kanji that way.
ControlEncodingChoice control_text_encoding(std::string_view bytes);

// `bytes` unchanged, or converted from UTF-8 to CP932; the error names the line that cannot be.
Result<std::string> control_text_from_bytes(std::string bytes);

// Reads all of `source`, the control file opened as `path`, as control_text_from_bytes takes it;
// the error names the file.
Result<std::string> read_control_text(ByteSource& source, std::string_view path);

// True when `text` is all UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_utf8(std::string_view text);

// True when `text` is all UTF-8 and holds a Japanese character, as control_text_encoding tells
// UTF-8 text from Shift JIS.
bool is_japanese_utf8(std::string_view text);

// `bytes` without a leading UTF-8 byte-order mark.
std::string_view without_byte_order_mark(std::string_view bytes);

}  // namespace replypad
