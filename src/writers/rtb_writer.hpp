// The RTB host's reply template: response, new post or mail.
#pragma once

#include <span>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

Result<TemplateOutcome> write_rtb_template(Run& run);

std::span<const SjisText> rtb_texts();

}  // namespace replypad
