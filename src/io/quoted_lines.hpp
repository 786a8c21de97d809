// The quoted body's inner loop: lines copied from the article's bytes into the PAD buffer, each
// after its prefix, in one pass over both, since a long quote is millions of short lines.
#pragma once

#include <cstddef>
#include <string_view>

namespace replypad {

struct QuotedLines {
  std::size_t taken = 0;    // bytes of the input copied
  std::size_t written = 0;  // bytes put in the output, prefixes included
};

// Bytes past `written` that quote_lines() may overwrite as scratch (never past `room`).
constexpr std::size_t kQuoteScratch = 16;

// Copies the lines at the start of `input` to `out`, each after `prefix`, cut as LineReader's
// binary mode cuts them with `max_bytes`: a line ends after its LF, a longer one comes in pieces
// of `max_bytes`, and the bytes after the last LF make a line only when `input_ends`. Stops at the
// first line that the bytes at hand do not decide, or that might not fit in `room` bytes
// (prefix, `max_bytes` and the scratch).
QuotedLines quote_lines(std::string_view input, bool input_ends, std::string_view prefix,
                        std::size_t max_bytes, char* out, std::size_t room);

namespace detail {
// The same with memchr alone: what machines without SSE2 run, and what the tests compare.
QuotedLines quote_lines_plain(std::string_view input, bool input_ends, std::string_view prefix,
                              std::size_t max_bytes, char* out, std::size_t room);
}  // namespace detail

}  // namespace replypad
