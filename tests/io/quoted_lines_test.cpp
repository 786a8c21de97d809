// Tests of the quoted body's inner loop against the line reader it must agree with: the same
// pieces, each after its prefix, stopping where the bytes at hand or the room run out, and never
// a byte written past the room.
#include "io/quoted_lines.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "texts/bytes.hpp"

namespace replypad {
namespace {

using QuoteFunction = QuotedLines (*)(std::string_view, bool, std::string_view, std::size_t, char*,
                                      std::size_t);

struct Version {
  const char* name;
  QuoteFunction quote;
};

const Version kVersions[] = {
    {"quote_lines", quote_lines},
    {"quote_lines_plain", detail::quote_lines_plain},
};

// The pieces LineReader's binary mode gives for `bytes` when nothing follows them.
std::vector<std::string> reader_pieces(const std::string& bytes, std::size_t max_bytes) {
  MemorySource source(bytes);
  LineReader reader(source, LineMode::binary);
  std::vector<std::string> pieces;
  std::string piece;
  while (reader.read_line(piece, max_bytes)) pieces.push_back(piece);
  return pieces;
}

// Lines of lengths around the vector width and the longest piece, some without an LF at all,
// with CR, NUL, Ctrl-Z and Shift JIS bytes in them: only LF may end a line here.
std::string varied_article(unsigned seed, std::size_t lines) {
  std::mt19937 random(seed);
  const std::size_t lengths[] = {0, 1, 14, 15, 16, 17, 31, 32, 33, 60, 254, 255, 256, 300, 600};
  const char fill[] = {'a', '\r', '\0', '\x1a', '\x82', '\xa0', ' ', '>'};
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t length = lengths[random() % std::size(lengths)];
    for (std::size_t k = 0; k < length; ++k) text += fill[random() % std::size(fill)];
    if (random() % 8 != 0) text += random() % 2 ? "\r\n" : "\n";
  }
  return text;
}

struct Output {
  QuotedLines quoted;
  std::string bytes;
};

// Runs `version` into a buffer of `room` bytes followed by guard bytes that must stay as they are.
Output quote_into(const Version& version, const std::string& input, bool input_ends,
                  const std::string& prefix, std::size_t max_bytes, std::size_t room) {
  constexpr char kGuard = '\x5a';
  std::string buffer(room + 64, kGuard);
  Output out;
  out.quoted = version.quote(input, input_ends, prefix, max_bytes, buffer.data(), room);
  // Short of the room: the PAD buffer keeps a byte free until its flush.
  if (room > 0) {
    EXPECT_LT(out.quoted.written, room);
  }
  EXPECT_EQ(out.quoted.written == 0, out.quoted.taken == 0);
  EXPECT_EQ(buffer.substr(room), std::string(64, kGuard)) << "written past the room";
  out.bytes = buffer.substr(0, out.quoted.written);
  return out;
}

TEST(QuotedLines, AgreeWithTheLineReaderForEveryPrefixAndPieceLength) {
  const std::string prefixes[] = {
      "", "> ", "#1234:", std::string(16, 'p'), std::string(17, 'q'), std::string(40, 'r')};
  const std::size_t maxima[] = {1, 2, 15, 16, 17, 255};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string article = varied_article(seed, 300);
    for (const Version& version : kVersions) {
      for (const std::string& prefix : prefixes) {
        for (std::size_t max_bytes : maxima) {
          SCOPED_TRACE(std::string(version.name) + " seed " + std::to_string(seed) + " prefix " +
                       std::to_string(prefix.size()) + " max " + std::to_string(max_bytes));
          const std::vector<std::string> pieces = reader_pieces(article, max_bytes);
          std::string expected;
          for (const std::string& piece : pieces) expected += prefix + piece;

          // All of it at once, the input ending there.
          const Output whole =
              quote_into(version, article, true, prefix, max_bytes, expected.size() + 4096);
          EXPECT_EQ(whole.quoted.taken, article.size());
          EXPECT_EQ(whole.bytes, expected);

          // More may follow: a last piece without its LF waits, unless it has the longest
          // length and does not end in a double-byte character's first byte, whose second, the
          // byte after it, would begin the next piece with it.
          const Output open =
              quote_into(version, article, false, prefix, max_bytes, expected.size() + 4096);
          const std::string& last = pieces.back();
          const bool last_waits = last.back() != '\n' &&
                                  (last.size() < max_bytes ||
                                   (max_bytes > 1 && ends_inside_double_byte(last, last.size())));
          EXPECT_EQ(open.quoted.taken, article.size() - (last_waits ? last.size() : 0));
          EXPECT_EQ(
              open.bytes,
              expected.substr(0, expected.size() - (last_waits ? prefix.size() + last.size() : 0)));
        }
      }
    }
  }
}

TEST(QuotedLines, StopWhereTheNextLineMightNotFit) {
  const std::string article = varied_article(7, 200);
  const std::string prefix = "> ";
  constexpr std::size_t kMax = 255;
  const std::size_t need = std::max(prefix.size(), kQuoteScratch) + kMax + kQuoteScratch;
  const std::vector<std::string> pieces = reader_pieces(article, kMax);
  for (const Version& version : kVersions) {
    for (std::size_t room : {std::size_t{0}, need - 1, need, need + 1, need + 100, 3 * need + 7}) {
      SCOPED_TRACE(std::string(version.name) + " room " + std::to_string(room));
      const Output out = quote_into(version, article, true, prefix, kMax, room);
      // Every piece whose start left `need` bytes of room, and no other.
      std::size_t written = 0, taken = 0;
      std::string expected;
      for (const std::string& piece : pieces) {
        if (room - written < need) break;
        expected += prefix + piece;
        written += prefix.size() + piece.size();
        taken += piece.size();
      }
      EXPECT_EQ(out.quoted.taken, taken);
      EXPECT_EQ(out.bytes, expected);
    }
  }
}

TEST(QuotedLines, NothingForNoInputOrNoPieceLength) {
  for (const Version& version : kVersions) {
    SCOPED_TRACE(version.name);
    EXPECT_EQ(quote_into(version, "", true, "> ", 255, 1024).quoted.written, 0u);
    EXPECT_EQ(quote_into(version, "abc\n", true, "> ", 0, 1024).quoted.taken, 0u);
    // Bytes that end before their line does and may still grow: nothing yet.
    EXPECT_EQ(quote_into(version, std::string(100, 'x'), false, "> ", 255, 1024).quoted.taken, 0u);
  }
}

}  // namespace
}  // namespace replypad
