// The text of a control file: Shift JIS bytes as they stand, or UTF-8 from today's editors
// converted to CP932, so that what reaches the PAD file is always Shift JIS.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// What a reader of a control file did with one piece of a line (see LineReader), for --check: the
// readers tell it themselves, so that the check says what a run does. A run passes no notes.
enum class LineUse {
  setting,         // the key `key` took effect
  section_header,  // opened the section `key`
  section_line,    // kept as line `slot` (from 0) of the section `key`
  section_end,     // the empty line that closes the open section
  empty,           // an empty line outside a section
  comment,         // a profile's note outside a section: a blank, or no word and colon, first
  other,           // QK.CTL: a line of the viewer's own; the title file: one of the other block
  title_row,       // row `slot` (from 0) of the title file's block `key`
  ignored,         // passed over, as `fault` says
};

// Why a piece was passed over or not read as it stands; `key` names the key concerned.
enum class LineFault {
  none,
  unknown_key,        // a word and a colon that is no key
  key_letter_case,    // a key in another letter case
  blank_after_colon,  // a blank before the value's word, so that the word does not count
  indented_key,       // a key after blanks or tabs
  only_switches_on,   // IKATU: or SANSYO: with a value other than ON, which does nothing
  rest_of_long_line,  // a later piece of a line longer than the reader's pieces
  section_full,       // the open section already holds all the lines it keeps
  no_shift_jis_form,  // a UTF-8 line with a character that has no Shift JIS form
  not_utf8,           // not UTF-8, in a file that starts with a UTF-8 byte-order mark
  no_marker,          // the title file: no field after the first
  unknown_marker,     // the title file: a marker that names neither block
  no_quotes,          // the title file: the first field lacks its four double quotes
  block_full,         // the title file: the block already has its rows
};

struct LineNote {
  std::size_t line = 0;    // from 1
  bool continued = false;  // a later piece of a line longer than the reader's pieces
  std::string text;        // the piece without its line end, up to a NUL
  bool shift_jis = true;   // false: bytes as they stand (QK.CTL's, or UTF-8 left unconverted)
  LineUse use = LineUse::ignored;
  LineFault fault = LineFault::none;
  std::string_view key;  // a key, section or block of the reader's, such as "PAD:"
  std::size_t slot = 0;
  bool operator==(const LineNote&) const = default;
};

// What a reader made of a control file: where it looked, what it read, and its lines' notes.
struct ControlFileNotes {
  std::vector<std::string> looked_in;  // the directories, in order; "" is the current one
  std::string path;  // the file read, or that could not be, as opened; empty when none was found
  ControlEncoding encoding = ControlEncoding::shift_jis;
  std::vector<LineNote> lines;
};

// Tells where each piece a LineReader gives lies in its file: a piece without a line end at its
// end is continued by the next one.
class LinePlaces {
 public:
  // The note for `piece`, the next piece read: its line, whether it continues the line before,
  // its text.
  LineNote next(std::string_view piece);

 private:
  std::size_t line_ = 0;
  bool open_ = false;
};

// `bytes` unchanged, or converted from UTF-8 to CP932; the error names the line that cannot be.
// `notes`, when given, get the encoding and each line that keeps the file from being converted.
Result<std::string> control_text_from_bytes(std::string bytes, ControlFileNotes* notes = nullptr);

// Reads all of `source`, the control file opened as `path`, as control_text_from_bytes takes it;
// the error names the file.
Result<std::string> read_control_text(ByteSource& source, std::string_view path,
                                      ControlFileNotes* notes = nullptr);

// True when `text` is all UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_utf8(std::string_view text);

// True when `text` is all UTF-8 and holds a Japanese character, as control_text_encoding tells
// UTF-8 text from Shift JIS.
bool is_japanese_utf8(std::string_view text);

// `bytes` without a leading UTF-8 byte-order mark.
std::string_view without_byte_order_mark(std::string_view bytes);

}  // namespace replypad
