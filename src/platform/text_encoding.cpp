// The platform-neutral part of the character-set conversions.
#include "platform/text_encoding.hpp"

#include <algorithm>

namespace replypad {

bool is_shift_jis_charset(std::string_view charset) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  auto same = [&](std::string_view name) {
    return std::equal(charset.begin(), charset.end(), name.begin(), name.end(),
                      [&](char a, char b) { return upper(a) == b; });
  };
  for (std::string_view name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"})
    if (same(name)) return true;
  return false;
}

}  // namespace replypad
