// The fixed lines of a profile with their "*X*" macros filled in from the clock and the article.
#include "calendar/line_macros.hpp"

#include <algorithm>

#include "calendar/date_format.hpp"
#include "calendar/time_format.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// Appends as much of `text` as the line still has room for, never half a character; false when
// not all of it fitted, and so the line is full: nothing after it may follow what was left out.
bool append_limited(std::string& out, std::string_view text) {
  const std::size_t room = kExpandedLineMax - out.size();
  const std::size_t taken = sjis_cut(text, room);
  out.append(text.substr(0, taken));
  return taken == text.size();
}

// The text of one piece: its macro's value, or the piece itself; false when the line is full.
bool append_piece(std::string& out, std::string_view piece, const MacroFacts& facts, Clock& clock) {
  // Each macro reads the clock again, as it stands when the piece is reached.
  switch (piece[0]) {
    case 'Y':
      return append_limited(out, format_date("CC", current_date(clock)));
    case 'H':
      return append_limited(out, format_date("YY", current_date(clock)));
    case 'M':
      return append_limited(out, format_date("MM", current_date(clock)));
    case 'D':
      return append_limited(out, format_date("DD", current_date(clock)));
    case 'h':
      return append_limited(out, format_time("hh", current_time(clock)));
    case 'm':
      return append_limited(out, format_time("mm", current_time(clock)));
    case 's':
      return append_limited(out, format_time("ss", current_time(clock)));
    case 'W':
    case 'w': {
      // A clock reading no real date has no weekday: nothing is written.
      const int weekday = weekday_of(current_date(clock));
      if (weekday < 0) return true;
      const auto index = static_cast<std::size_t>(weekday);
      return append_limited(out,
                            piece[0] == 'W' ? kWeekdayKanji[index].bytes : kWeekdayEnglish[index]);
    }
    case 'N':
      return append_limited(out, facts.article_number);
    case 'I':
      return append_limited(out, facts.sender_id);
    default:
      return append_limited(out, piece);
  }
}

}  // namespace

std::string expand_line_macros(std::string_view line, const MacroFacts& facts, Clock& clock) {
  std::string out;
  std::size_t start = 0;
  while (out.size() < kExpandedLineMax) {
    start = line.find_first_not_of('*', start);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find('*', start), line.size());
    if (!append_piece(out, line.substr(start, end - start), facts, clock)) break;
    start = end;
  }
  return out;
}

}  // namespace replypad
