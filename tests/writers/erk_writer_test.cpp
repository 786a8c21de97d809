// Tests of the ERK board path: its depth, and the board-jump and AP command lines built from it.
// The whole templates are checked end to end (tests/e2e/cases/erk_*).
#include "writers/erk_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

using namespace std::string_literals;

// Columns 0-4, then the four two-byte board codes, the four number columns and a sender ID.
std::string position(const std::string& codes, const std::string& number = "0045") {
  return "00001" + codes + number + "TARO000001";
}

TEST(ErkBoardDepth, HighestExistingCodeOfTwoToFourDecides) {
  const struct {
    std::string position;
    int depth;
  } cases[] = {
      {position("AB      "), 0},
      {position("ABCD    "), 1},
      {position("ABCDEF  "), 2},
      {position("ABCDEFGH"), 3},
      // A blank code below an existing one still counts as a level.
      {position("ABCD  GH"), 3},
      {position("AB    GH"), 3},
      {position("AB  EF  "), 2},
      // Code 1 is never tested.
      {position("  CD    "), 1},
      {position("        "), 0},
      // Only two blanks name a missing level; one blank beside another byte is a code.
      {position("AB   x  "), 2},
      {position("AB     x"), 3},
      // Codes the string does not reach are no levels; a code cut to one byte still is one.
      {"", 0},
      {"00001AB", 0},
      {"00001ABCD", 1},
      {"00001ABCDE", 2},
      {"00001ABCDEF ", 3},
      {"00001ABCD\0\0GH"s, 3},
      {"00001ABCD\0\0  "s, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(board_depth(c.position), c.depth) << c.position;
}

TEST(ErkCommandLines, BoardJumpAndApLinesForEachDepth) {
  const struct {
    std::string position;
    std::string article_number;
    std::string append_jump;
    std::string new_post_jump;
    std::string ap;
  } cases[] = {
      {position("ABCDEF  "), "45", "BJ /AB/CD|BW EF 0045\r\n", "BJ /AB/CD|BW EF\r\n",
       "AP \\AB\\CD EF 45\r\n"},
      {position("AB      "), "45", "BJ /|BW AB 0045\r\n", "BJ /|BW AB\r\n", "AP  AB 45\r\n"},
      {position("ABCD    "), "45", "BJ /AB|BW CD 0045\r\n", "BJ /AB|BW CD\r\n",
       "AP \\AB CD 45\r\n"},
      {position("ABCDEFGH"), "45", "BJ /AB/CD/EF|BW GH 0045\r\n", "BJ /AB/CD/EF|BW GH\r\n",
       "AP \\AB\\CD\\EF GH 45\r\n"},
      // Blank codes stand in the path as they are.
      {position("AB    GH"), "45", "BJ /AB/  /  |BW GH 0045\r\n", "BJ /AB/  /  |BW GH\r\n",
       "AP \\AB\\  \\   GH 45\r\n"},
      {position("  CD    "), "45", "BJ /  |BW CD 0045\r\n", "BJ /  |BW CD\r\n",
       "AP \\   CD 45\r\n"},
      // The jump carries the number columns raw, the AP line the parsed number (empty: none).
      {position("ABCDEF  ", " 7x "), "7", "BJ /AB/CD|BW EF  7x \r\n", "BJ /AB/CD|BW EF\r\n",
       "AP \\AB\\CD EF 7\r\n"},
      {position("ABCDEF  ", "????"), "", "BJ /AB/CD|BW EF ????\r\n", "BJ /AB/CD|BW EF\r\n",
       "AP \\AB\\CD EF \r\n"},
      // Fields past the end of a short string come out empty or cut, and a NUL ends a field.
      {"00001ABCDEF  00", "", "BJ /AB/CD|BW EF 00\r\n", "BJ /AB/CD|BW EF\r\n",
       "AP \\AB\\CD EF \r\n"},
      {"00001A", "", "BJ /|BW A \r\n", "BJ /|BW A\r\n", "AP  A \r\n"},
      {"", "", "BJ /|BW  \r\n", "BJ /|BW \r\n", "AP   \r\n"},
      {"00001A\0CD  GH00\0005"s, "", "BJ /A/CD/  |BW GH 00\r\n", "BJ /A/CD/  |BW GH\r\n",
       "AP \\A\\CD\\   GH \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(board_jump_line(ErkReply::append, c.position), c.append_jump);
    EXPECT_EQ(board_jump_line(ErkReply::new_post, c.position), c.new_post_jump);
    EXPECT_EQ(ap_command_line(c.position, c.article_number), c.ap);
  }
}

}  // namespace
}  // namespace replypad
