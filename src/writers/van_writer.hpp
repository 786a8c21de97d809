// The VAN host's reply template: board response or mail, with the command block of the board kind.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "run/context.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

TemplateResult write_van_template(Run& run);

// The code a SIGSIK row gives for `key`: the first row whose bytes from column 21 on begin with
// the key yields its fourth ";"-separated field (empty fields do not count; empty when it has
// fewer than four). Without a matching row the key itself stands in for the code.
std::string lookup_sig_code(const std::array<std::string, kSigRows>& table, std::string_view key);

// True when cutting `text` after `n` bytes would leave the first byte of a Shift JIS double-byte
// character without its second. Bytes past the end of `text` count as NULs.
bool ends_inside_double_byte(std::string_view text, std::size_t n);

std::span<const SjisText> van_texts();

}  // namespace replypad
