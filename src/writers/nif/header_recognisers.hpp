// Recognisers of the NIF article header layouts: each tells from the first article line alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace replypad {

// The header layout of an article; the writer chooses its menu, fields and commands by it.
enum class NifHeaderKind : std::int16_t {
  NoHeader = 0,
  SenderDate = 1,
  BracketDate = 3,
  ShortDate = 5,
  ShortPair = 8,
  LongPair = 9
};

// Each takes the article's first line exactly as read: at most 255 bytes, its CR LF included.
bool is_short_pair_header(std::string_view line);
bool is_long_pair_header(std::string_view line);
bool is_sender_date_header(std::string_view line);
bool is_sender_full_date_header(std::string_view line);
bool is_bracket_date_header(std::string_view line);
bool is_short_date_header(std::string_view line);

// The layout of the first recogniser, in the order above, that fits; NoHeader when none does.
NifHeaderKind recognise_nif_header(std::string_view line);

}  // namespace replypad
