// The fixed lines of a profile with their "*X*" macros filled in from the clock and the article.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace replypad {

// The article's facts that the macros N and I show.
struct MacroFacts {
  std::string_view article_number;
  std::string_view sender_id;
};

// Longest line the expansion gives; longer text is cut.
inline constexpr std::size_t kExpandedLineMax = 127;

// Splits `line` at runs of '*' and replaces each piece whose first byte is a macro letter:
//   Y year (2 digits)  H era year  M month  D day  h hour  m minute  s second
//   W weekday kanji  w English weekday  N article number  I sender id
// The rest of such a piece is dropped; other pieces stay as they are. The separators vanish.
std::string expand_line_macros(std::string_view line, const MacroFacts& facts, Clock& clock);

}  // namespace replypad
