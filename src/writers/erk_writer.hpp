// The ERK host's reply template: append, new post or mail, closed by its own ATO and AP lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

enum class ErkReply { append, new_post, mail };

Result<TemplateOutcome> write_erk_template(Run& run);

// How many path levels stand before the last board code (0 to 3): the highest of codes 2 to 4
// that exists decides, so a blank code below it still counts as a level.
int board_depth(std::string_view position);

// "BJ /path|BW last", for an append with the number columns as they stand; CR LF included.
std::string board_jump_line(ErkReply reply, std::string_view position);

// "AP \path last number", which closes an append; CR LF included.
std::string ap_command_line(std::string_view position, std::string_view article_number);

std::span<const SjisText> erk_texts();

}  // namespace replypad
