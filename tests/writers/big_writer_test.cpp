// Tests of the BIG board classifier: mail, boards without a header block, and all other boards.
#include "writers/big_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

using namespace std::string_literals;

// The mail name is decided on 10 bytes and BIG-MODEL on 9, both from offset 0 and in exact letter
// case. A name that is cut, shifted or empty falls back to BigBoard::board; there is no error
// result.
TEST(BigWriter, ClassifiesTheBoardNameAtTheStartOfThePosition) {
  const struct {
    // A std::string, because two of the positions hold NULs: with the s suffix the mail name keeps
    // all 13 bytes, where a plain C string would end after "<< MAIL".
    const char* name;
    std::string position;
    BigBoard expected;
  } cases[] = {
      {"mail", "<< MAIL >>   ", BigBoard::mail},
      {"mail, only the first 10 bytes count", "<< MAIL >>xyz0042", BigBoard::mail},
      {"mail in lower case is a board", "<< mail >>   ", BigBoard::board},
      {"mail cut short is a board", "<< MAIL >", BigBoard::board},
      {"mail after a blank is a board", " << MAIL >>  ", BigBoard::board},
      {"mail cut by a NUL is a board", "<< MAIL\0>>   "s, BigBoard::board},
      {"model", "BIG-MODEL    ", BigBoard::plain},
      {"model, only the first 9 bytes count", "BIG-MODELS", BigBoard::plain},
      {"model cut short is a board", "BIG-MODE", BigBoard::board},
      {"model in lower case is a board", "big-model    ", BigBoard::board},
      {"tele", "<< TELE >>   ", BigBoard::plain},
      {"tele cut short is a board", "<< TELE >", BigBoard::board},
      {"Q board", "Q-PC98       ", BigBoard::board},
      {"ordinary board", "GENERAL      ", BigBoard::board},
      {"empty", "", BigBoard::board},
      {"NULs only", std::string(13, '\0'), BigBoard::board},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_big_board(c.position), c.expected);
  }
}

}  // namespace
}  // namespace replypad
