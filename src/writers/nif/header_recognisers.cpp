// The six NIF header layouts as tables of fixed columns, tried on the first article line.
#include "writers/nif/header_recognisers.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace replypad {

namespace {

enum class ByteClass : std::uint8_t {
  digit,      // '0' to '9' only: a full-width digit is two bytes of 0x80 and above
  blank,      // the space only; a tab does not count
  non_blank,  // any byte but the space, CR and LF included
  exact,      // the byte given
};

// One test of a pattern: every column from `first` to `last` must be of `byte_class`.
struct ColumnTest {
  std::size_t first;
  std::size_t last;
  ByteClass byte_class;
  char byte = '\0';
};

constexpr ColumnTest digits(std::size_t first, std::size_t last) {
  return {first, last, ByteClass::digit};
}
constexpr ColumnTest blanks(std::size_t first, std::size_t last) {
  return {first, last, ByteClass::blank};
}
constexpr ColumnTest non_blanks(std::size_t first, std::size_t last) {
  return {first, last, ByteClass::non_blank};
}
constexpr ColumnTest byte_at(std::size_t column, char byte) {
  return {column, column, ByteClass::exact, byte};
}

// A layout: the line must be longer than `length_bound` and pass every test, left to right.
struct HeaderPattern {
  std::size_t length_bound;
  NifHeaderKind kind;
  std::span<const ColumnTest> tests;
};

// "123/456   SENDERID  ...": column 10 begins the sender's ID.
constexpr std::array kShortPairTests{
    digits(0, 2), byte_at(3, '/'), digits(4, 6), blanks(7, 9), non_blanks(10, 10), blanks(18, 19),
};
// "12345/67890 SENDERID  ...": the sender's ID from column 12 is left unchecked.
constexpr std::array kLongPairTests{
    digits(0, 4), byte_at(5, '/'), digits(6, 10), blanks(11, 11), blanks(20, 21),
};
// The sender's ID in columns 22-29, then "mm/dd hh:mm" from column 32.
constexpr std::array kSenderDateTests{
    digits(1, 1),   non_blanks(4, 4), non_blanks(22, 29), digits(32, 33),   byte_at(34, '/'),
    digits(35, 36), blanks(37, 37),   digits(38, 39),     byte_at(40, ':'), digits(41, 42),
};
// The same with "yy/mm/dd hh:mm" from column 40.
constexpr std::array kSenderFullDateTests{
    digits(1, 1),     non_blanks(4, 4), non_blanks(22, 29), digits(40, 41),
    byte_at(42, '/'), digits(43, 44),   byte_at(45, '/'),   digits(46, 47),
    blanks(48, 48),   digits(49, 50),   byte_at(51, ':'),   digits(52, 53),
};
// "123  [yy/mm/dd hh:mm]  ...".
constexpr std::array kBracketDateTests{
    digits(0, 2),     blanks(3, 4),     byte_at(5, '['),  digits(6, 7),       byte_at(8, '/'),
    digits(9, 10),    byte_at(11, '/'), digits(12, 13),   blanks(14, 14),     digits(15, 16),
    byte_at(17, ':'), digits(18, 19),   byte_at(20, ']'), non_blanks(23, 23), non_blanks(38, 38),
};
// "  1   text ...   1/23 ...".
constexpr std::array kShortDateTests{
    digits(2, 2),   blanks(3, 5),   non_blanks(6, 6), digits(17, 17),     byte_at(18, '/'),
    digits(19, 20), blanks(21, 21), digits(27, 27),   non_blanks(30, 30),
};

constexpr HeaderPattern kShortPair{19, NifHeaderKind::ShortPair, kShortPairTests};
constexpr HeaderPattern kLongPair{21, NifHeaderKind::LongPair, kLongPairTests};
constexpr HeaderPattern kSenderDate{42, NifHeaderKind::SenderDate, kSenderDateTests};
// Its bound lets columns 43-53 lie beyond the line; such a column simply fails.
constexpr HeaderPattern kSenderFullDate{42, NifHeaderKind::SenderDate, kSenderFullDateTests};
constexpr HeaderPattern kBracketDate{38, NifHeaderKind::BracketDate, kBracketDateTests};
constexpr HeaderPattern kShortDate{30, NifHeaderKind::ShortDate, kShortDateTests};

// The order decides between layouts that overlap.
constexpr std::array<const HeaderPattern*, 6> kPatternOrder{
    &kShortPair, &kLongPair, &kSenderDate, &kSenderFullDate, &kBracketDate, &kShortDate,
};

bool passes(char byte, const ColumnTest& test) {
  switch (test.byte_class) {
    case ByteClass::digit:
      return byte >= '0' && byte <= '9';
    case ByteClass::blank:
      return byte == ' ';
    case ByteClass::non_blank:
      return byte != ' ';
    case ByteClass::exact:
      return byte == test.byte;
  }
  return false;
}

bool fits(const HeaderPattern& pattern, std::string_view line) {
  // The line is a terminated text: a NUL read from the article ends it.
  line = line.substr(0, line.find('\0'));
  if (line.size() <= pattern.length_bound) return false;
  for (const ColumnTest& test : pattern.tests)
    for (std::size_t column = test.first; column <= test.last; ++column)
      if (column >= line.size() || !passes(line[column], test)) return false;
  return true;
}

}  // namespace

bool is_short_pair_header(std::string_view line) { return fits(kShortPair, line); }
bool is_long_pair_header(std::string_view line) { return fits(kLongPair, line); }
bool is_sender_date_header(std::string_view line) { return fits(kSenderDate, line); }
bool is_sender_full_date_header(std::string_view line) { return fits(kSenderFullDate, line); }
bool is_bracket_date_header(std::string_view line) { return fits(kBracketDate, line); }
bool is_short_date_header(std::string_view line) { return fits(kShortDate, line); }

NifHeaderKind recognise_nif_header(std::string_view line) {
  for (const HeaderPattern* pattern : kPatternOrder)
    if (fits(*pattern, line)) return pattern->kind;
  return NifHeaderKind::NoHeader;
}

}  // namespace replypad
