// The BIG host's reply template: response, new post, mail, Q boards and OSL upload entries.
#pragma once

#include <span>
#include <string_view>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

// What the board name at the start of the position string makes of an article: mail, a board
// that takes no header block, or a board.
enum class BigBoard { mail, plain, board };

BigBoard classify_big_board(std::string_view position);

// Takes the board name from the article's first line into the position string, and the number,
// sender and title from its third line; an OSL upload entry gets no closing lines.
Result<TemplateOutcome> write_big_template(Run& run);

std::span<const SjisText> big_texts();

}  // namespace replypad
