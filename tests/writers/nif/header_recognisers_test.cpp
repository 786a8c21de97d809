// Tests of the NIF header recognisers: each layout, the order between layouts that overlap,
// length bounds, and the bytes that do and do not count as digits and blanks.
#include "writers/nif/header_recognisers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace replypad {
namespace {

using namespace std::string_literals;

// A line with each piece at its column and blanks in between (line end not added).
std::string layout(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    // The line only ever grows, and the gap is filled with blanks: a 10-byte piece at column 0
    // followed by 8 bytes at column 22 gives 30 bytes, with columns 10 to 21 blank. A later piece
    // that overlaps an earlier one overwrites it.
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
  }
  return line;
}

// `line` with `bytes` written over it from `column`.
std::string with(std::string line, std::size_t column, std::string_view bytes) {
  // The length stays the same as long as the bytes end inside the line, so a case changes one
  // column without moving the others. A column past the end of the line would throw
  // std::out_of_range.
  line.replace(column, bytes.size(), bytes);
  return line;
}

// Numbers in columns 0-2 and 4-6 with '/' in 3, blanks in 7-9, the sender's ID in 10-17, blanks in
// 18-19 and the subject from 20.
const std::string kShortPair = layout({{0, "123/456   ABC12345  Subject of the article"}}) + "\r\n";
// Five-digit numbers move everything on: '/' in column 5, one blank in 11, the ID in 12-19, blanks
// in 20-21 and the subject from 22.
const std::string kLongPair = layout({{0, "12345/67890 ABCD1234  Subject"}}) + "\r\n";
// The name starts in column 4, the ID fills 22-29 and the date 32-42, with the blank before the
// time in column 37. The text is therefore 43 bytes long, exactly the minimum for this form.
const std::string kSenderDate =
    layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {32, "12/20 14:07"}}) + "\r\n";
// The same name and ID columns, but the date has a year and fills columns 40-53, which makes 54
// bytes of text.
const std::string kSenderFullDate =
    layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {40, "26/12/20 14:07"}}) + "\r\n";
// The brackets stand in columns 5 and 20, with the blank between date and time in 14. The ID
// starts in 23 and the subject in 37, so column 38 holds the subject's second letter.
const std::string kBracketDate =
    layout({{0, "123  [26/12/20 14:07]"}, {23, "ABCD1234"}, {37, "Subject"}}) + "\r\n";
// The name starts in column 6 and the date in 17. The weekday's closing parenthesis is in column
// 26, so the hour starts in 27 with no blank before it.
const std::string kShortDate =
    layout({{0, "  1   Hanako"}, {17, "2/20 (Sun)14:07 Subject"}}) + "\r\n";
// Lines that two layouts fit: the pair numbers leave room for a sender and a date further on.
const std::string kShortPairAndDate =
    layout({{0, "123/456   ABC12345"}, {22, "SUBJECT1"}, {32, "12/20 14:07"}}) + "\r\n";
// "SUBJECT1" plays two parts here: it is the subject that follows the pair layout's two blanks,
// and it fills columns 22-29, where the sender layouts expect an ID.
const std::string kLongPairAndFullDate =
    layout({{0, "12345/67890 ABCD1234"}, {22, "SUBJECT1"}, {40, "26/12/20 14:07"}}) + "\r\n";

using Recogniser = bool (*)(std::string_view);
// The order is shared by position with kRecogniserNames and with the `fits` arrays of the cases,
// so a change here has to be made in all of them.
constexpr std::array<Recogniser, 6> kRecognisers{
    is_short_pair_header,       is_long_pair_header,    is_sender_date_header,
    is_sender_full_date_header, is_bracket_date_header, is_short_date_header,
};
constexpr std::array<const char*, 6> kRecogniserNames{
    "short_pair", "long_pair", "sender_date", "sender_full_date", "bracket_date", "short_date",
};

// The recognisers are called one by one, not through recognise_nif_header, because that function
// returns a single kind and would hide that the last two lines fit two layouts each.
TEST(NifHeaderRecognisers, EachLayoutFitsOnlyTheRecognisersMeantForIt) {
  struct Case {
    const char* name;
    std::string line;
    std::array<bool, 6> fits;  // in the order of kRecognisers
  };
  const Case cases[] = {
      {"short pair", kShortPair, {true, false, false, false, false, false}},
      {"long pair", kLongPair, {false, true, false, false, false, false}},
      {"sender month/day", kSenderDate, {false, false, true, false, false, false}},
      {"sender year/month/day", kSenderFullDate, {false, false, false, true, false, false}},
      {"bracket date", kBracketDate, {false, false, false, false, true, false}},
      {"short date", kShortDate, {false, false, false, false, false, true}},
      {"short pair and month/day", kShortPairAndDate, {true, false, true, false, false, false}},
      {"long pair and year/month/day",
       kLongPairAndFullDate,
       {false, true, false, true, false, false}},
  };
  for (const Case& c : cases)
    for (std::size_t i = 0; i < kRecognisers.size(); ++i)
      EXPECT_EQ(kRecognisers[i](c.line), c.fits[i]) << c.name << " / " << kRecogniserNames[i];
}

// Here the order of the tests counts: a line that fits a pair layout and a sender layout must come
// out as the pair. The two sender forms have separate recognisers but share the kind SenderDate.
TEST(NifHeaderRecognisers, RecognisesTheFirstLayoutThatFits) {
  struct Case {
    const char* name;
    std::string line;
    NifHeaderKind kind;
  };
  // A digit test that drops the top bit would take this byte for '1', so the line carrying it in
  // column 0 must not pass as a short pair.
  const std::string high_digit = "\xb1"s;  // half-width katakana: 0x31 with its top bit set
  // Several bounds depend on where the line end falls. With "x" in column 36 the text is 37 bytes,
  // so CR LF fill columns 37 and 38 and the bracket date fits; with "x" in 35 the LF is in column
  // 37 and column 38 is missing. A year/month/day line cut to 53 bytes has 55 with its CR LF, but
  // column 53 then holds the CR instead of a digit. A NUL in column 15 leaves 15 bytes, too few
  // for the short pair's 20, while one in column 24 leaves 24, enough for the long pair's 22.
  const Case cases[] = {
      {"short pair", kShortPair, NifHeaderKind::ShortPair},
      {"long pair", kLongPair, NifHeaderKind::LongPair},
      {"sender month/day", kSenderDate, NifHeaderKind::SenderDate},
      {"sender year/month/day", kSenderFullDate, NifHeaderKind::SenderDate},
      {"bracket date", kBracketDate, NifHeaderKind::BracketDate},
      {"short date", kShortDate, NifHeaderKind::ShortDate},
      {"short pair wins over the sender date", kShortPairAndDate, NifHeaderKind::ShortPair},
      {"long pair wins over the sender date", kLongPairAndFullDate, NifHeaderKind::LongPair},
      {"empty line", "", NifHeaderKind::NoHeader},
      {"line end only", "\r\n", NifHeaderKind::NoHeader},
      {"plain text", "This is an article without a header.\r\n", NifHeaderKind::NoHeader},
      {"only the pair numbers", "123/456\r\n", NifHeaderKind::NoHeader},
      {"article end marker", std::string(60, '-') + "\r\n", NifHeaderKind::NoHeader},

      // Short pair: 20 bytes are needed, a tab is not a blank, columns 10 and 18-19 count.
      {"short pair of 20 bytes", "123/456   ABC12345  ", NifHeaderKind::ShortPair},
      {"short pair of 19 bytes", "123/456   ABC12345 ", NifHeaderKind::NoHeader},
      {"short pair, tab in column 7", with(kShortPair, 7, "\t"), NifHeaderKind::NoHeader},
      {"short pair, tab in column 8", with(kShortPair, 8, "\t"), NifHeaderKind::NoHeader},
      {"short pair, tab in column 9", with(kShortPair, 9, "\t"), NifHeaderKind::NoHeader},
      {"short pair, blank sender", with(kShortPair, 10, " "), NifHeaderKind::NoHeader},
      {"short pair, sender of 9 bytes", with(kShortPair, 18, "6"), NifHeaderKind::NoHeader},
      {"short pair, letter for a digit", with(kShortPair, 5, "O"), NifHeaderKind::NoHeader},
      {"short pair, '-' for '/'", with(kShortPair, 3, "-"), NifHeaderKind::NoHeader},
      {"short pair, top-bit digit", with(kShortPair, 0, high_digit), NifHeaderKind::NoHeader},

      // Long pair: column 12 is not looked at, 22 bytes are needed.
      {"long pair, blank in column 12", with(kLongPair, 12, " "), NifHeaderKind::LongPair},
      {"long pair, tab in column 12", with(kLongPair, 12, "\t"), NifHeaderKind::LongPair},
      {"long pair of 22 bytes", "12345/67890 ABCD1234  ", NifHeaderKind::LongPair},
      {"long pair of 21 bytes", "12345/67890 ABCD1234 ", NifHeaderKind::NoHeader},
      {"long pair, tab in column 11", with(kLongPair, 11, "\t"), NifHeaderKind::NoHeader},
      {"long pair, sender into column 20", with(kLongPair, 20, "X"), NifHeaderKind::NoHeader},

      // Sender date, month/day form: 43 bytes are needed.
      {"month/day of 43 bytes", layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {32, "12/20 14:07"}}),
       NifHeaderKind::SenderDate},
      {"month/day of 42 bytes", layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {32, "12/20 14:0"}}),
       NifHeaderKind::NoHeader},
      {"month/day, blank in column 4", with(kSenderDate, 4, " "), NifHeaderKind::NoHeader},
      {"month/day, sender of 7 bytes", with(kSenderDate, 29, " "), NifHeaderKind::NoHeader},
      {"month/day, tab before the time", with(kSenderDate, 37, "\t"), NifHeaderKind::NoHeader},
      {"month/day, full-width day", with(kSenderDate, 35, "\x82\x51"), NifHeaderKind::NoHeader},

      // Sender date, year/month/day form: its digits run to column 53, past its length bound.
      {"year/month/day of 54 bytes",
       layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {40, "26/12/20 14:07"}}),
       NifHeaderKind::SenderDate},
      {"year/month/day of 53 bytes",
       layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {40, "26/12/20 14:0"}}),
       NifHeaderKind::NoHeader},
      {"year/month/day of 55 bytes with line end",
       layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {40, "26/12/20 14:0"}}) + "\r\n",
       NifHeaderKind::NoHeader},
      {"year/month/day of 43 bytes", layout({{0, " 1  Hanako"}, {22, "ABC12345"}, {40, "26/"}}),
       NifHeaderKind::NoHeader},
      {"year/month/day, full-width year", with(kSenderFullDate, 40, "\x82\x51"),
       NifHeaderKind::NoHeader},

      // Bracket date: column 38 must be non-blank, and a line end counts as non-blank.
      {"bracket date, blank in column 38", with(kBracketDate, 38, " "), NifHeaderKind::NoHeader},
      {"bracket date, blank in column 23", with(kBracketDate, 23, " "), NifHeaderKind::NoHeader},
      {"bracket date of 39 bytes, LF in column 38",
       layout({{0, "123  [26/12/20 14:07]"}, {23, "ABCD1234"}, {36, "x"}}) + "\r\n",
       NifHeaderKind::BracketDate},
      {"bracket date of 38 bytes",
       layout({{0, "123  [26/12/20 14:07]"}, {23, "ABCD1234"}, {35, "x"}}) + "\r\n",
       NifHeaderKind::NoHeader},
      {"bracket date, parenthesis", with(kBracketDate, 5, "("), NifHeaderKind::NoHeader},
      {"bracket date, tab in column 14", with(kBracketDate, 14, "\t"), NifHeaderKind::NoHeader},

      // Short date: 31 bytes are needed.
      {"short date of 31 bytes", layout({{0, "  1   Hanako"}, {17, "2/20 (Sun)14:0"}}),
       NifHeaderKind::ShortDate},
      {"short date of 30 bytes", layout({{0, "  1   Hanako"}, {17, "2/20 (Sun)14:"}}),
       NifHeaderKind::NoHeader},
      {"short date, tab in column 4", with(kShortDate, 4, "\t"), NifHeaderKind::NoHeader},
      {"short date, blank in column 6", with(kShortDate, 6, " "), NifHeaderKind::NoHeader},
      {"short date, no digit in column 27", with(kShortDate, 27, "x"), NifHeaderKind::NoHeader},

      // A whole piece of a longer line, without a line end, is tested like any line.
      {"short pair of 255 bytes",
       layout({{0, "123/456   ABC12345  "}, {20, std::string(235, 'x')}}),
       NifHeaderKind::ShortPair},
      {"bracket date of 255 bytes",
       layout({{0, "123  [26/12/20 14:07]"}, {23, "ABCD1234"}, {37, std::string(218, 'x')}}),
       NifHeaderKind::BracketDate},
      // A NUL ends the line as a terminator would.
      {"short pair cut by a NUL", with(kShortPair, 15, "\0"s), NifHeaderKind::NoHeader},
      {"long pair with a NUL after column 21", with(kLongPair, 24, "\0"s), NifHeaderKind::LongPair},
  };
  // The lines contain control and Shift JIS bytes, so a failure is reported by the case's name and
  // not by the line.
  for (const Case& c : cases) EXPECT_EQ(recognise_nif_header(c.line), c.kind) << c.name;
}

}  // namespace
}  // namespace replypad
