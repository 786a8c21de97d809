// Tests of the byte rules of Shift JIS text and the fixed-width field helpers.
#include "texts/bytes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "texts/fields.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

TEST(ByteRules, LeadTrailAndPictureBytes) {
  // Each byte value against the three ranges, at their edges.
  const struct {
    unsigned char byte;
    bool lead, trail, picture_lead;
  } cases[] = {
      {0x00, false, false, false}, {0x3f, false, false, false}, {0x40, false, true, false},
      {0x7e, false, true, false},  {0x7f, false, false, false}, {0x80, false, true, true},
      {0x81, true, true, true},    {0x9f, true, true, true},    {0xa0, false, true, false},
      {0xdf, false, true, false},  {0xe0, true, true, true},    {0xfc, true, true, true},
      {0xfd, false, false, true},  {0xff, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const char byte = static_cast<char>(c.byte);
    EXPECT_EQ(is_sjis_lead_byte(byte), c.lead);
    EXPECT_EQ(is_sjis_trail_byte(byte), c.trail);
    EXPECT_EQ(is_picture_lead_byte(byte), c.picture_lead);
  }
}

TEST(ByteRules, AsciiLettersFoldAndNothingElse) {
  EXPECT_TRUE(equal_ignoring_case("QkRtb.CTL", "qkrtb.ctl"));
  EXPECT_FALSE(equal_ignoring_case("qkrtb", "qkrtb.ctl"));
  // Shift JIS bytes and full-width letters stay as they are: "Ａ" is not "ａ".
  EXPECT_FALSE(equal_ignoring_case("\x82\x60", "\x82\x81"));
  EXPECT_TRUE(equal_ignoring_case("\x82\x60", "\x82\x60"));
  EXPECT_FALSE(equal_ignoring_case("@", "`"));  // the bytes either side of the letters
  EXPECT_FALSE(equal_ignoring_case("[", "{"));
  EXPECT_TRUE(starts_with_ignoring_case("-BIGx", "-big"));
  EXPECT_FALSE(starts_with_ignoring_case("-bi", "-big"));
}

TEST(ByteRules, ACutEndsInsideACharacterOnlyAfterALeadByte) {
  const struct {
    std::string text;
    std::size_t n;
    bool inside;
  } cases[] = {
      {"ABC", 2, false},
      {"A\x82\xa0", 2, true},   // あ begins at byte 1
      {"A\x82\xa0", 3, false},  // the cut falls after it
      {"\x82\xa0\x82\xa0", 3, true},
      {"\x82\xa0\x82\xa0", 4, false},
      // A second byte is never taken for a first byte, even in the first-byte range.
      {"\x81\x81", 2, false},
      {"\x81\x81\x81", 3, true},
      {"A\x81@B", 3, false},
      // The first-byte ranges 81-9F and E0-FC, and their neighbours.
      {"A\x80", 2, false},
      {"A\x81", 2, true},
      {"A\x9f", 2, true},
      {"A\xa0", 2, false},
      {"A\xb1", 2, false},  // half-width katakana is one byte
      {"A\xdf", 2, false},
      {"A\xe0", 2, true},
      {"A\xfc", 2, true},
      {"A\xfd", 2, false},
      // Past its end the text reads as NULs: a last first byte takes a NUL as its second.
      {"\x82", 1, true},
      {"\x82", 5, false},
      {"AB", 26, false},
      {"", 26, false},
      {"\x82\xa0", 0, false},
      {"A\0\x82"s, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " cut after " + std::to_string(c.n));
    EXPECT_EQ(ends_inside_double_byte(c.text, c.n), c.inside);
  }
}

TEST(ByteRules, CutsNeverSplitACharacter) {
  const std::string a = "\x82\xa0";  // あ
  const struct {
    const char* name;
    std::string text;
    std::size_t max;
    std::size_t cut, piece;
  } cases[] = {
      {"between characters", a + a, 2, 2, 2},
      {"inside the second", "x" + a + a, 4, 3, 3},
      {"inside the first", a, 1, 0, 1},  // a piece is never empty
      {"past the end", a, 9, 2, 2},
      {"a lead byte without a trail byte", "x\x82 ", 2, 2, 2},
      {"82 as a trail byte", "\x82\x82\x82\xa0", 2, 2, 2},
      {"82 as a lead byte", "\x82\x82\x82\xa0", 3, 2, 2},
      {"half-width katakana are single bytes", "\xb1\xb2\xb3", 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sjis_cut(c.text, c.max), c.cut);
    EXPECT_EQ(sjis_piece(c.text, c.max), c.piece);
  }
  // A column on a second byte moves past its character.
  EXPECT_EQ(sjis_column("x" + a + a, 2), 3u);
  EXPECT_EQ(sjis_column("x" + a + a, 3), 3u);
  EXPECT_EQ(sjis_column("\x82\x82\x82\xa0", 1), 2u);
  EXPECT_EQ(sjis_column("\x82\x82\x82\xa0", 3), 4u);
  EXPECT_EQ(sjis_column("abc", 7), 7u);
}

TEST(Fields, CutsAndColumns) {
  const struct {
    const char* name;
    std::string text;
    std::size_t from, width;
    std::string column;
  } cases[] = {
      {"inside", "GENE0042TARO", 4, 4, "0042"},
      {"up to the end", "GENE0042", 4, 10, "0042"},
      {"past the end", "GENE", 4, 4, ""},
      {"far past the end", "GENE", 40, 4, ""},
      {"stops at a NUL", "GE\0NE"s, 0, 5, "GE"},
      {"from a NUL", "GE\0NE"s, 2, 2, ""},
      {"no width", "GENE", 1, 0, ""},
      // A field whose first column falls inside a character starts after it, and one whose
      // last byte would be a first byte ends before it.
      {"from a second byte", "R\x90\xaf\x8b\xf3", 2, 4, "\x8b\xf3"},
      {"to a first byte", "\x90\xaf\x8b\xf3", 0, 3, "\x90\xaf"},
      {"a character that fits", "\x90\xaf\x8b\xf3", 0, 4, "\x90\xaf\x8b\xf3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(column_text(c.text, c.from, c.width), c.column);
  }
  EXPECT_EQ(cut_text("abc\0def"s, 10), "abc");
  EXPECT_EQ(cut_text("abcdef", 4), "abcd");
  EXPECT_EQ(cut_text("ab\x82\xa0", 3), "ab");
  for (const char* line : {"text\r\n", "text\n", "text\r", "text"})
    EXPECT_EQ(without_line_end(line), "text") << line;
  EXPECT_EQ(without_line_end("text\n\r"), "text\n");  // only the line's own end
  EXPECT_TRUE(starts_with_bytes("Subject : x", "Subject :"));
  EXPECT_FALSE(starts_with_bytes("subject : x", "Subject :"));
}

}  // namespace
}  // namespace replypad
