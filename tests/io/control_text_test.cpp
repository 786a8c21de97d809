// Tests of control-file texts: which files are UTF-8, what they become in Shift JIS, and where a
// file that cannot become Shift JIS fails.
#include "io/control_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/memory_source.hpp"
#include "support/chunked_source.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

// The three-byte UTF-8 byte-order mark. Offsets in the cases below count from the first byte of
// the file, so a text behind the mark begins at 3.
const std::string kMark = "\xEF\xBB\xBF";
// "こんにちは。" in Shift JIS, which is not UTF-8.
const std::string kHelloSjis = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x42";

// A text counts as UTF-8 when it starts with a mark, or when it is valid UTF-8 and holds at least
// one Japanese character; otherwise it counts as Shift JIS. After a mark, invalid UTF-8 is
// reported as broken_utf8 instead of falling back to Shift JIS.
TEST(ControlTextEncoding, TellsUtf8FromShiftJis) {
  using enum ControlEncoding;
  const struct {
    const char* name;
    std::string bytes;
    ControlEncoding encoding;
    // The text is the half-open byte range from begin to end. broken_at is the offset of the first
    // byte of the bad character, and 0 unless the encoding is broken_utf8. With a mark (3 bytes),
    // "INYOU:" (6) and two bytes of a three-byte character, the text is 3 to 11 and broken_at is
    // 9.
    std::size_t begin, end, broken_at;
  } cases[] = {
      {"ASCII only", "PAD:ON\r\nINYOU:> \r\n", shift_jis, 0, 18, 0},
      {"an empty file", "", shift_jis, 0, 0, 0},
      {"Shift JIS Japanese", "MAE:\r\n" + kHelloSjis + "\r\n", shift_jis, 0, 20, 0},
      {"a mark before ASCII", kMark + "PAD:ON\r\n", utf8, 3, 11, 0},
      {"a mark alone", kMark, utf8, 3, 3, 0},
      {"a mark before Japanese", kMark + "INYOU:＞\r\n", utf8, 3, 14, 0},
      {"Japanese without a mark", "INYOU:＞\r\n", utf8, 0, 11, 0},
      {"an ideographic space is Japanese", "MAE:\r\n　\r\n", utf8, 0, 11, 0},
      {"half-width katakana are Japanese", "NICKNAME:ｱ\r\n", utf8, 0, 14, 0},
      {"a kanji is Japanese", "ATO:\r\n一\r\n", utf8, 0, 11, 0},
      {"UTF-8 without Japanese", "NICKNAME:José\r\n", shift_jis, 0, 16, 0},
      {"bopomofo, just past the kana, are not Japanese", "MAE:\r\n㄀\r\n", shift_jis, 0, 11, 0},
      {"an emoji alone is not Japanese", "NICKNAME:😀\r\n", shift_jis, 0, 15, 0},
      // Shift JIS that happens to be UTF-8: "ﾃｽ" reads as "ý", "ﾙ掲" as an Arabic letter and "f".
      {"half-width ﾃｽ", "NICKNAME:\xC3\xBD\r\n", shift_jis, 0, 13, 0},
      {"ﾙ掲", "MAE:\r\n\xD9\x8C"s + "f\r\n", shift_jis, 0, 11, 0},
      {"UTF-8 cut in the middle of a character", "INYOU:＞\r\nMAE:\r\nこ\xE3\x82", shift_jis, 0, 22,
       0},
      {"an overlong form is not UTF-8", "INYOU:＞\xC0\xAF\r\n", shift_jis, 0, 13, 0},
      {"a surrogate is not UTF-8", "INYOU:＞\xED\xA0\x80\r\n", shift_jis, 0, 14, 0},
      {"past U+10FFFF is not UTF-8", "INYOU:＞\xF4\x90\x80\x80\r\n", shift_jis, 0, 15, 0},
      // The line reader never reads past a Ctrl-Z, so what follows it decides nothing.
      {"a Ctrl-Z ends the text", "INYOU:＞\r\n\x1a" + kHelloSjis, utf8, 0, 11, 0},
      {"a mark before Shift JIS", kMark + "MAE:\r\n" + kHelloSjis + "\r\n", broken_utf8, 3, 23, 9},
      {"a mark before a cut character", kMark + "INYOU:\xEF\xBC", broken_utf8, 3, 11, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ControlEncodingChoice choice = control_text_encoding(c.bytes);
    EXPECT_EQ(choice.encoding, c.encoding);
    EXPECT_EQ(choice.text_begin, c.begin);
    EXPECT_EQ(choice.text_end, c.end);
    EXPECT_EQ(choice.broken_at, c.broken_at);
  }
}

// Shift JIS passes through byte for byte, a Ctrl-Z and what follows it included. UTF-8 loses its
// mark and ends before the Ctrl-Z, so an invalid FF behind it is no failure.
TEST(ControlTextFromBytes, ShiftJisStaysAndUtf8BecomesItsShiftJisTwin) {
  // The bytes 81 84 are "＞" in Shift JIS. This text is both an input and the result expected of
  // its UTF-8 spellings, so the two encodings must agree to the byte.
  const std::string sjis_profile = "INYOU:\x81\x84\r\nMAE:\r\n" + kHelloSjis + "\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"Shift JIS", sjis_profile, sjis_profile},
      {"Shift JIS that is UTF-8 by chance", "NICKNAME:\xC3\xBD\r\n", "NICKNAME:\xC3\xBD\r\n"},
      {"ASCII with a Ctrl-Z", "PAD:ON\r\n\x1a junk", "PAD:ON\r\n\x1a junk"},
      {"UTF-8 with a mark", kMark + "INYOU:＞\r\nMAE:\r\nこんにちは。\r\n\r\n", sjis_profile},
      {"UTF-8 without a mark", "INYOU:＞\r\nMAE:\r\nこんにちは。\r\n\r\n", sjis_profile},
      {"a mark before ASCII", kMark + "PAD:ON\r\n", "PAD:ON\r\n"},
      {"UTF-8 up to a Ctrl-Z", "INYOU:＞\r\n\x1a\xFF", "INYOU:\x81\x84\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> text = control_text_from_bytes(c.bytes);
    // A failed result has no text to compare, so this is an ASSERT: it leaves the test before the
    // result is dereferenced.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.expected);
  }
}

TEST(ControlTextFromBytes, AFailureNamesTheLineOfTheFile) {
  // Pointers to the message builders let one table cover both kinds of failure; the builder is
  // called with the line of the case at the comparison.
  const auto no_shift_jis_form = msg::line_without_shift_jis_form;
  const auto not_utf8 = msg::line_not_utf8;
  const struct {
    const char* name;
    std::string bytes;
    Message (*problem)(std::size_t line);
    std::size_t line;
  } cases[] = {
      {"an emoji on the third line", "INYOU:＞\r\nMAE:\r\nこんにちは😀\r\n\r\n", no_shift_jis_form,
       3},
      {"an emoji on the first line", "NICKNAME:😀ですよ\r\n", no_shift_jis_form, 1},
      {"an emoji that starts a line", "MAE:\r\n😀こんにちは\r\n", no_shift_jis_form, 2},
      // The line counts from the start of the file, its mark included.
      {"an emoji after a mark", kMark + "a\r\n😀\r\n", no_shift_jis_form, 2},
      {"Shift JIS after a mark", kMark + "PAD:ON\r\nMAE:\r\n" + kHelloSjis + "\r\n", not_utf8, 3},
      {"Shift JIS right after a mark", kMark + kHelloSjis + "\r\n", not_utf8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> text = control_text_from_bytes(c.bytes);
    ASSERT_FALSE(text);
    // Whole messages are compared, so the right line with the wrong reason fails as well.
    EXPECT_EQ(text.error().message, c.problem(c.line));
  }
}

// Reading from a source adds the path to the reason, whether the conversion or the source itself
// failed.
TEST(ReadControlText, GivesTheBytesOrTheErrorLine) {
  MemorySource good("INYOU:＞\r\n");
  const Result<std::string> read = read_control_text(good, "QKRTB.CTL");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "INYOU:\x81\x84\r\n");

  // Turns a result into one string to compare. A read that wrongly succeeds gives "(read)", which
  // shows up as a mismatch instead of an access to an error that is not there.
  const auto error_line = [](ByteSource& source, const char* path) {
    const Result<std::string> text = read_control_text(source, path);
    return text ? "(read)" : message_line(text.error().message);
  };
  MemorySource emoji("INYOU:＞\r\nMAE:\r\nこんにちは😀\r\n");
  EXPECT_EQ(error_line(emoji, "/opt/qk/QKRTB.CTL"),
            "replypad: cannot read control file '/opt/qk/QKRTB.CTL': line 3 has a character "
            "without a Shift JIS form\n");

  MemorySource broken(kMark + "PAD:ON\r\n" + kHelloSjis + "\r\n");
  EXPECT_EQ(error_line(broken, "wnif.dat"),
            "replypad: cannot read control file 'wnif.dat': line 2 is not valid UTF-8, though "
            "the file starts with a UTF-8 byte-order mark\n");

  // The source hands out its eight bytes in steps of four and then fails. The text read so far is
  // not returned; the source's own words become the reason.
  testing::ChunkedSource failing("PAD:ON\r\n", 4, "Input/output error");
  EXPECT_EQ(error_line(failing, "QKRTB.CTL"),
            "replypad: cannot read control file 'QKRTB.CTL': Input/output error\n");
}

TEST(WithoutByteOrderMark, DropsOnlyALeadingMark) {
  EXPECT_EQ(without_byte_order_mark(kMark + "EDIT:vz"), "EDIT:vz");
  EXPECT_EQ(without_byte_order_mark("EDIT:vz" + kMark), "EDIT:vz" + kMark);
  // One mark is dropped, not a run of them: the second is part of the text.
  EXPECT_EQ(without_byte_order_mark(kMark + kMark), kMark);
  // Two of the three bytes are not a mark, and a text shorter than a mark must come back
  // unchanged.
  EXPECT_EQ(without_byte_order_mark("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace replypad
