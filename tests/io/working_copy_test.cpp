// Tests of the UTF-8 working copy of the PAD file: what the editor did not change comes back
// byte for byte, the NEC and IBM codes of one character included; what it changed comes back in
// CP932 with CR LF; what cannot come back is an error naming its line.
#include "io/working_copy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

using namespace std::string_literals;

// "Ⅰ" as NEC (87 54) and IBM (FA 4A) write it, "￢" as JIS (81 CA) and IBM (FA 54): one
// character each in Unicode, which converts back to the first code only.
const std::string kNecOne = "\x87\x54";
const std::string kIbmOne = "\xfa\x4a";
const std::string kIbmNot = "\xfa\x54";
const std::string kHello = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd";  // こんにちは

const std::string kPad = "old " + kIbmOne + "\r\n" + "lone LF " + kHello + "\n" + kIbmNot + "\r\n" +
                         "'*****\r\n" + "*RES\r\n" + kNecOne + " title\r\n" + "last";

TEST(WorkingCopy, IsTheUtf8OfEveryLineEndedByLf) {
  const WorkingCopy copy = make_working_copy(kPad);
  EXPECT_EQ(copy.utf8, "old Ⅰ\nlone LF こんにちは\n￢\n'*****\n*RES\nⅠ title\nlast\n");
  EXPECT_EQ(copy.lines.size(), 7u);
  EXPECT_EQ(copy.tail, "");
}

TEST(WorkingCopy, AnUnchangedCopyGivesBackEveryByte) {
  for (const std::string& pad :
       {kPad, kPad + "\r\n", kPad + "\r\n\x1a",
        "\x1a"
        "after the end"s,
        ""s, "\r\n"s, "bytes that are no Shift JIS: \x82\r\n\xff\xfe\r\n"s}) {
    SCOPED_TRACE(::testing::PrintToString(pad));
    const WorkingCopy copy = make_working_copy(pad);
    const Result<std::string> back = pad_from_working_copy(copy.utf8, copy);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, pad);
    // Saved with CR LF ends, or without the last line end, it is the same copy.
    std::string crlf;
    for (char c : copy.utf8) crlf += c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(*pad_from_working_copy(crlf, copy), pad);
  }
}

TEST(WorkingCopy, ChangedLinesComeBackInCp932WithCrLf) {
  const WorkingCopy copy = make_working_copy(kPad);
  // A title typed, a line added after it, the lone LF line removed; the last line, which the
  // editor gave a line end, is the original's still, without one.
  const std::string edited = "old Ⅰ\n￢\n'*****\n*RES\n：返信テスト\nⅠ title\n二行目\nlast\n";
  const Result<std::string> back = pad_from_working_copy(edited, copy);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, "old " + kIbmOne + "\r\n" + kIbmNot + "\r\n" + "'*****\r\n*RES\r\n" +
                       "\x81\x46\x95\xd4\x90\x4d\x83\x65\x83\x58\x83\x67\r\n" + kNecOne +
                       " title\r\n" + "\x93\xf1\x8d\x73\x96\xda\r\n" + "last");
}

TEST(WorkingCopy, LinesThatReadAlikeTakeTheNearestOriginal) {
  // The same text twice, with the IBM code first and the NEC code last: after a line above both
  // is removed, each still comes back with its own bytes.
  const std::string pad = "top\r\n" + kIbmOne + "\r\nmiddle\r\n" + kNecOne + "\r\n";
  const WorkingCopy copy = make_working_copy(pad);
  const Result<std::string> back = pad_from_working_copy("Ⅰ\nmiddle\nⅠ\n", copy);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, kIbmOne + "\r\nmiddle\r\n" + kNecOne + "\r\n");
  // A copy of one takes the original not taken yet, and a line of the original may come back
  // twice: every line has bytes the user once had.
  EXPECT_EQ(*pad_from_working_copy("Ⅰ\nⅠ\nmiddle\nⅠ\n", copy),
            kIbmOne + "\r\n" + kNecOne + "\r\nmiddle\r\n" + kNecOne + "\r\n");
}

TEST(WorkingCopy, WhatCannotComeBackNamesItsLine) {
  const WorkingCopy copy = make_working_copy(kPad);
  const struct {
    const char* name;
    std::string edited;
    std::string error;
  } cases[] = {
      {"a character without a Shift JIS form", "old Ⅰ\n返信 😀\n",
       "line 2 has a character without a Shift JIS form"},
      {"bytes that are not UTF-8", "old Ⅰ\n'*****\n\x82\xa0\n", "line 3 is not UTF-8"},
      {"a UTF-8 form cut short", "\xe8\xbf\n", "line 1 is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> back = pad_from_working_copy(c.edited, copy);
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().message.words(), c.error);
  }
}

}  // namespace
}  // namespace replypad
