// Tests of the console operations: the escape sequences and the raw text they write.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.hpp"

namespace replypad {
namespace {

std::string attribute_bytes(int code) {
  testing::FakeTerminal terminal;
  Console(terminal).set_attribute(code);
  return terminal.output;
}

TEST(Console, KnownAttributesAreWrittenAsTheyStand) {
  std::vector<int> known = {0, 1, 2, 4, 5, 7};
  for (int code = 30; code <= 37; ++code) known.push_back(code);
  for (int code = 40; code <= 47; ++code) known.push_back(code);
  for (const int code : known) {
    SCOPED_TRACE(code);
    EXPECT_EQ(attribute_bytes(code), "\x1b[" + std::to_string(code) + "m");
  }
}

TEST(Console, OtherAttributesReset) {
  for (const int code : {3, 6, 8, 29, 38, 39, 48, 100, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(attribute_bytes(code), "\x1b[0m");
  }
}

TEST(Console, LocateWritesRowThenColumn) {
  testing::FakeTerminal terminal;
  Console console(terminal);
  console.locate(10, 3);
  console.locate(1, 24);
  EXPECT_EQ(terminal.output, "\x1b[3;10H\x1b[24;1H");
}

TEST(Console, WriteConsoleAndReadKey) {
  testing::FakeTerminal terminal("\r\x82");
  Console console(terminal);
  console.write_console("");
  EXPECT_EQ(terminal.output, "");
  const std::string bytes("\x82O\0\x1b[m\r\n", 8);
  console.write_console(bytes);
  EXPECT_EQ(terminal.output, bytes);
  EXPECT_EQ(console.read_key(), kKeyEnter);
  EXPECT_EQ(console.read_key(), 0x82);
  EXPECT_EQ(console.read_key(), kKeyEscape);
}

}  // namespace
}  // namespace replypad
