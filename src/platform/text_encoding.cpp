// The platform-neutral part of the character-set conversions.
#include "platform/text_encoding.hpp"

#include "texts/bytes.hpp"

namespace replypad {

// Matches a character-set name, whole and in any case, against fixed lists. The Japanese check
// asks the Shift JIS one first, so an alias added there counts in both, "sjis" for one.
bool is_shift_jis_charset(std::string_view charset) {
  for (std::string_view name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"})
    if (equal_ignoring_case(charset, name)) return true;
  return false;
}

bool charset_shows_japanese(std::string_view charset) {
  if (is_shift_jis_charset(charset)) return true;
  for (std::string_view name :
       {"UTF-8", "UTF8", "EUC-JP", "EUCJP", "EUC-JP-MS", "EUCJP-MS", "ISO-2022-JP", "GB18030"})
    if (equal_ignoring_case(charset, name)) return true;
  return false;
}

}  // namespace replypad
