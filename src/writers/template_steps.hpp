// The steps that the hosts' templates share: the PAD lines, the quoted body, small text rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/host_profile.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"

namespace replypad {

// "'" and 73 asterisks: opens a template and marks other points that the writers name.
inline constexpr std::string_view kRuleLine =
    "'*************************************************************************\r\n";

// Opens the PAD file for the template (run.pad).
Status open_pad_file(Run& run);

// One template line, its CR LF included.
void write_pad_line(Run& run, std::string_view line);
// `text` followed by CR LF.
void write_pad_text_line(Run& run, std::string_view text);

// Sets `article_number` from a decimal text when the value is 1 to 9999 (or negative).
void parse_article_number(std::string_view text, std::string& article_number);

// Cuts `text` after its last byte that is not a space (byte 32).
void trim_trailing_spaces(std::string& text);

// "#" + number + ":", the prefix of quoted lines on numbered boards.
std::string numbered_quote_prefix(std::string_view article_number);

// The article's first `count` lines (fewer when it is shorter), each read at most `max_read`
// bytes; the body follows them.
std::vector<std::string> read_first_lines(Run& run, std::size_t count, std::size_t max_read);

// The title held in an article line: its bytes from column `from` up to its line end (CR LF or
// LF), at most the title's room. Empty when the line is too short.
std::string title_from_line(std::string_view line, std::size_t from);

// The plain title line of the hosts that have one: the title's first 45 bytes, less a
// double-byte character the cut would split, and CR LF, when the profile asks for a title line.
void write_title_line(Run& run);

// When quoted lines get a prefix, and whether the article is one whose number they carry.
struct QuoteRule {
  bool prefixes_on = false;       // the host's PAD mode allows prefixes at all
  bool numbered_article = false;  // the article may be quoted with its number
};

// "#N:" where the profile asks for numbered quotes and the article allows it, else the quote
// mark; nothing when prefixes are off.
std::string quote_prefix(const HostProfile& profile, QuoteRule rule,
                         std::string_view article_number);

// Writes every remaining article line, read at most `max_read` bytes at a time, after `prefix`.
void write_quoted_body(Run& run, std::string_view prefix, std::size_t max_read);

}  // namespace replypad
