// The VAN host's reply template: board response or mail, with the command block of the board kind.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "records/host_profile.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

Result<TemplateOutcome> write_van_template(Run& run);

// The code a SIGSIK row gives for `key`: the first row whose bytes from column 21 on begin with
// the key yields its fourth ";"-separated field (empty fields do not count; empty when it has
// fewer than four). Without a matching row the key itself stands in for the code.
std::string lookup_sig_code(const std::array<std::string, kSigRows>& table, std::string_view key);

std::span<const SjisText> van_texts();

}  // namespace replypad
