// The quoted body's inner loop on any bytes: both versions give the line reader's pieces, each
// after its prefix, and never write past the room (the buffer is exactly the room, for ASan).
#include "io/quoted_lines.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "texts/bytes.hpp"

namespace {

using replypad::QuotedLines;

// What the line reader makes of `input` when nothing follows it.
std::vector<std::string> pieces_of(const std::string& input, std::size_t max_bytes) {
  replypad::MemorySource source(input);
  replypad::LineReader reader(source, replypad::LineMode::binary);
  std::vector<std::string> pieces;
  for (std::string piece; reader.read_line(piece, max_bytes);) pieces.push_back(piece);
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  const bool input_ends = (input.byte() & 1) != 0;
  const std::size_t max_bytes = input.two_bytes() % 301;
  const std::size_t room = input.two_bytes();
  const std::string prefix = input.field();
  const std::string article = input.rest();

  // The pieces that fit, one by one, and whether the last one waits for more input.
  const std::size_t need =
      std::max(prefix.size(), replypad::kQuoteScratch) + max_bytes + replypad::kQuoteScratch;
  std::string expected;
  std::size_t expected_taken = 0;
  if (max_bytes != 0) {
    for (const std::string& piece : pieces_of(article, max_bytes)) {
      if (room - expected.size() < need) break;
      // A longest piece ending in a double-byte character's first byte waits for the byte after
      // it: with its second byte the character would begin the next piece.
      const bool undecided =
          piece.size() < max_bytes ||
          (max_bytes > 1 && replypad::ends_inside_double_byte(piece, piece.size()));
      const bool waits = !input_ends && piece.back() != '\n' && undecided &&
                         expected_taken + piece.size() == article.size();
      if (waits) break;
      expected += prefix + piece;
      expected_taken += piece.size();
    }
  }

  for (auto quote : {replypad::quote_lines, replypad::detail::quote_lines_plain}) {
    std::vector<char> out(room);
    const QuotedLines quoted = quote(article, input_ends, prefix, max_bytes, out.data(), room);
    FUZZ_CHECK(quoted.taken == expected_taken);
    FUZZ_CHECK(quoted.written == expected.size());
    FUZZ_CHECK(std::string(out.data(), quoted.written) == expected);
  }
  return 0;
}
