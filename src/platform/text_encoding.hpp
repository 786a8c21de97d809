// Conversions between Shift JIS (CP932) and the character sets around it: the terminal's, for
// showing the program's texts, and UTF-8, for control files saved by today's editors.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace replypad {

// True for the names the C libraries give Shift JIS and its Windows form, CP932.
bool is_shift_jis_charset(std::string_view charset);

// True for a character set that holds the kana and kanji: UTF-8, Shift JIS, EUC-JP, ISO-2022-JP,
// GB18030. A terminal in any other (ASCII, the ISO 8859 sets) cannot show a Japanese question.
bool charset_shows_japanese(std::string_view charset);

// `cp932` in the character set `charset` (as nl_langinfo names it), a character without a form
// there shown as "?". CP932's own forms of a few JIS characters (the full-width minus, the wave
// dash, ...) take the form that EUC-JP and the other JIS sets have. Nothing when the character
// set is not known.
std::optional<std::string> cp932_to_charset(std::string_view cp932, const std::string& charset);

struct Utf8ToCp932 {
  std::string cp932;  // the whole text, when every character has a CP932 form
  bool converted = false;
  std::size_t failed_at = 0;  // otherwise the byte offset of the first one that has none
};

// Takes the user's locale for the character set of texts and the language of the system's own
// messages (strerror), and gives the character set's name; "UTF-8" on Windows, where the program's
// texts reach a console as UTF-16.
std::string use_user_locale();

#ifndef _WIN32
// The C library's words for `error` (strerror), in the language use_user_locale() took.
std::string error_words(int error);
#endif

// `utf8` in the character set `charset`, a character without a form there shown as "?"; nothing
// when the character set is not known.
std::optional<std::string> utf8_to_charset(std::string_view utf8, const std::string& charset);

// `utf8`, which must be valid UTF-8, in CP932.
Utf8ToCp932 utf8_to_cp932(std::string_view utf8);

// A command or a path from a control file as the program keeps names: on POSIX the bytes as they
// are, which the system takes so; on Windows UTF-8, from UTF-8 or else the system's code page
// (CP932 on a Japanese system). Bytes that are neither stay as they are and fail where used.
std::string name_from_control_file(std::string_view bytes);

}  // namespace replypad
