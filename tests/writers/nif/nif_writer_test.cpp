// Tests of the NIF writer's own pieces: the header copies and the columns each layout's fields
// come from. The templates themselves are checked end to end.
#include "writers/nif/nif_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

using namespace std::string_literals;

// The cut drops the last CR and all that follows it, so the LF goes too. A text without a CR stays
// whole, including a lone LF at its end.
TEST(NifWriter, CutAtLastCr) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"ABC\r\n", "ABC"}, {"A\rB\r\n", "A\rB"},  // only the last CR ends the text
      {"A\rB", "A"},      {"AB\r", "AB"},
      {"\r", ""},         {"no carriage return\n", "no carriage return\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The function edits its argument in place and the cases are const, so it gets a copy; the
    // original is kept for the failure message.
    std::string text = c.text;
    cut_at_last_cr(text);
    EXPECT_EQ(text, c.expected) << ::testing::PrintToString(c.text);
  }
}

// The result has exactly `width` bytes, even when a character has to go. At width 3, two
// double-byte characters would be cut to one and a half: the first stays, and the stray lead byte
// of the second is replaced by a blank.
TEST(NifWriter, FitToWidth) {
  const struct {
    std::string text;
    std::size_t width;
    std::string expected;
  } cases[] = {
      {"AB", 5, "AB   "},
      {"ABCDE", 5, "ABCDE"},
      {"ABCDEFG", 5, "ABCDE"},
      {"", 3, "   "},
      {"AB", 0, ""},
      {"\x82\xa0\x82\xa2", 3, "\x82\xa0 "},  // a character across the width is left out
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    fit_to_width(text, c.width);
    EXPECT_EQ(text, c.expected) << ::testing::PrintToString(c.text) << " to " << c.width;
  }
}

// In the case with a CR inside the text, the line's own CR LF lies far beyond the first 78 bytes.
// The CR in column 2 is then the last one within the width, so "AB" is what remains before the
// filling.
TEST(NifWriter, HeaderCopyIsTheLineTextAtExactlyItsWidth) {
  const std::string x100(100, 'x');
  const struct {
    const char* name;
    std::string line;
    std::string expected;
  } cases[] = {
      {"short line", "123\r\n", "123" + std::string(75, ' ')},
      {"empty line", "\r\n", std::string(78, ' ')},
      {"nothing read", "", std::string(78, ' ')},
      {"77 bytes of text", std::string(77, 'a') + "\r\n", std::string(77, 'a') + " "},
      {"78 bytes of text", std::string(78, 'a') + "\r\n", std::string(78, 'a')},
      {"longer line keeps its first 78 bytes", x100 + "\r\n", x100.substr(0, 78)},
      {"CR inside the first 78 bytes ends the text", "AB\rCD" + x100 + "\r\n",
       "AB" + std::string(76, ' ')},
      {"line end of LF alone", "AB\n", "AB" + std::string(76, ' ')},
      {"line without line end", "AB", "AB" + std::string(76, ' ')},
      {"NUL ends the text", "AB\0CD\r\n"s, "AB" + std::string(76, ' ')},
      // A character across the width is left out whole, and the copy keeps its width.
      {"a character across the width", std::string(77, 'a') + "\x82\xa0\r\n",
       std::string(77, 'a') + " "},
      {"a character just inside the width", std::string(76, 'a') + "\x82\xa0\r\n",
       std::string(76, 'a') + "\x82\xa0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nif_header_copy(c.line, kNifFirstCopyWidth), c.expected);
  }
  // The second copy is 80 bytes wide, two more than the first: 2 bytes of text and 78 blanks.
  EXPECT_EQ(nif_header_copy("12\r\n", kNifSecondCopyWidth), "12" + std::string(78, ' '));
}

// Header copies whose every column holds a byte of its own, so that a field shows its columns.
std::string marked_line(char first, std::size_t width) {
  std::string line;
  // The remainder keeps the values printable: from '!' they run to 'z', from '$' to '}', with no
  // blank, CR, LF or NUL among them. Both copies are narrower than 90, so no byte repeats within a
  // line.
  for (std::size_t i = 0; i < width; ++i)
    line += static_cast<char>(first + static_cast<char>(i % 90));
  return line;
}

TEST(NifWriter, FieldColumnsOfEachLayout) {
  // The two lines start with different characters, so a field taken from the right columns of the
  // wrong line also fails.
  const std::string l1 = marked_line('!', kNifFirstCopyWidth);
  const std::string l2 = marked_line('$', kNifSecondCopyWidth);
  const auto one = [&](std::size_t from, std::size_t width) { return l1.substr(from, width); };
  const auto two = [&](std::size_t from, std::size_t width) { return l2.substr(from, width); };
  // The pair layouts' subjects start in columns 38 and 39 but both end in column 77, the last of
  // the first copy: 38 + 40 and 39 + 39 both give 78. SenderDate takes its subject from the second
  // line, and ShortDate gives no fields although it is a recognised header.
  const struct {
    NifHeaderKind kind;
    NifFields expected;
  } cases[] = {
      {NifHeaderKind::ShortPair,
       {one(0, 3), one(0, 3), one(10, 8), one(38, 40), one(39, 39), one(38, 40), two(1, 2)}},
      {NifHeaderKind::LongPair,
       {one(0, 5), one(0, 5), one(12, 8), one(38, 40), one(39, 39), one(38, 40), two(1, 2)}},
      {NifHeaderKind::SenderDate, {"", "", one(22, 8), two(10, 40), "", "", ""}},
      {NifHeaderKind::BracketDate, {"", one(0, 3), one(23, 8), one(37, 40), "", "", ""}},
      {NifHeaderKind::NoHeader, {}},
      {NifHeaderKind::ShortDate, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const NifFields fields = nif_fields(c.kind, l1, l2);
    EXPECT_EQ(fields.article_number, c.expected.article_number);
    EXPECT_EQ(fields.quote_number, c.expected.quote_number);
    EXPECT_EQ(fields.sender_id, c.expected.sender_id);
    EXPECT_EQ(fields.mail_subject, c.expected.mail_subject);
    EXPECT_EQ(fields.pt_subject, c.expected.pt_subject);
    EXPECT_EQ(fields.com_subject, c.expected.com_subject);
    EXPECT_EQ(fields.message_code, c.expected.message_code);
  }
}

// The first line has 24 bytes of text, so the subject columns from 38 on hold nothing but the
// copy's filling. The substrings stay in range because both copies have their full width.
TEST(NifWriter, FieldsBeyondAShortHeaderLineAreBlanks) {
  const std::string line1 = nif_header_copy("123/456   SENDERID  subj\r\n", kNifFirstCopyWidth);
  const std::string line2 = nif_header_copy("\r\n", kNifSecondCopyWidth);
  const NifFields fields = nif_fields(NifHeaderKind::ShortPair, line1, line2);
  EXPECT_EQ(fields.article_number, "123");
  EXPECT_EQ(fields.sender_id, "SENDERID");
  EXPECT_EQ(fields.mail_subject, std::string(40, ' '));
  EXPECT_EQ(fields.pt_subject, std::string(39, ' '));
  EXPECT_EQ(fields.message_code, "  ");

  // A sender's ID that the line cuts short is filled up with blanks, never with its line end.
  const NifFields cut = nif_fields(
      NifHeaderKind::LongPair, nif_header_copy("12345/67890 SEND\r\n", kNifFirstCopyWidth), line2);
  EXPECT_EQ(cut.article_number, "12345");
  // "SEND" stands in columns 12-15 of the ID's 12-19. Columns 16 and 17 held the CR LF before
  // nif_header_copy replaced them with blanks.
  EXPECT_EQ(cut.sender_id, "SEND    ");
}

}  // namespace
}  // namespace replypad
