// Tests of the console operations: the escape sequences and the raw text they write.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace replypad {
namespace {

// Checks which bytes the console sends to each kind of display and what it makes of the keys that
// come back. The terminal's traits select a mode, and the mode decides how the bottom line is
// drawn, cleared and left. The mode, key decoding and row count are first tested as plain
// functions; the other tests run a Console on a FakeTerminal that plays back scripted key reads
// and records the output. Those tests set traits, sizes and key reads before they build the
// Console. Expected output is compared byte for byte, so a change in the order of escape sequences
// fails here.
TEST(ConsoleMode, FollowsWhatThePlatformFound) {
  struct Case {
    TerminalTraits traits;
    Screen screen;
    bool interactive, colours;
    KeyEncoding keys;
  };
  // The traits are given as: a terminal or not, charset, terminal type, colours refused. The
  // refusal counts only on a terminal: the first row refuses colours through a pipe and still has
  // them, the third loses them. A pipe also reads keys as single bytes although its charset is
  // UTF-8.
  const Case cases[] = {
      // Through a pipe everything stays as the viewer's console wants it, whatever the locale.
      {{false, "UTF-8", "xterm", true}, Screen::viewer, false, true, KeyEncoding::single_byte},
      {{true, "UTF-8", "xterm-256color", false}, Screen::dec, true, true, KeyEncoding::utf8},
      {{true, "UTF-8", "xterm", true}, Screen::dec, true, false, KeyEncoding::utf8},
      {{true, "SHIFT_JIS", "pc98", false}, Screen::viewer, true, true, KeyEncoding::shift_jis},
      {{true, "CP932", "pc98-color", false}, Screen::viewer, true, true, KeyEncoding::shift_jis},
      {{true, "ANSI_X3.4-1968", "dumb", false},
       Screen::plain,
       true,
       true,
       KeyEncoding::single_byte},
      {{true, "UTF-8", "", false}, Screen::plain, true, true, KeyEncoding::utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traits.term + " " + c.traits.charset);
    const ConsoleMode mode = console_mode(c.traits);
    EXPECT_EQ(mode.screen, c.screen);
    EXPECT_EQ(mode.interactive, c.interactive);
    EXPECT_EQ(mode.colours, c.colours);
    EXPECT_EQ(mode.keys, c.keys);
  }
}

TEST(KeyCode, FullWidthDigitsAndYCountAsTheirAsciiKeys) {
  struct Case {
    std::string bytes;
    KeyEncoding encoding;
    int key;
  };
  // The literals written as characters rely on UTF-8 string constants, as the expected first byte
  // 0xe3 shows. Keys come back as unsigned byte values, so 0xe3 must not turn negative. In Shift
  // JIS the digits run from 0x824f to 0x8258, and 0x8259 checks that the range ends there.
  const Case cases[] = {
      {"0", KeyEncoding::utf8, '0'},
      {"\r", KeyEncoding::single_byte, kKeyEnter},
      {"０", KeyEncoding::utf8, '0'},
      {"９", KeyEncoding::utf8, '9'},
      {"Ｙ", KeyEncoding::utf8, 'Y'},
      {"ｙ", KeyEncoding::utf8, 'y'},
      {"\x82\x4f", KeyEncoding::shift_jis, '0'},
      {"\x82\x58", KeyEncoding::shift_jis, '9'},
      {"\x82\x78", KeyEncoding::shift_jis, 'Y'},
      {"\x82\x99", KeyEncoding::shift_jis, 'y'},
      // Anything else typed with an input method answers nothing: its first byte.
      {"あ", KeyEncoding::utf8, 0xe3},
      {"：", KeyEncoding::utf8, 0xef},  // U+FF1A, right after the digits
      {"\x82\x59", KeyEncoding::shift_jis, 0x82},
      // The Shift JIS bytes of "０" mean nothing in UTF-8.
      {"\x82\x4f", KeyEncoding::utf8, 0x82},
      {"", KeyEncoding::utf8, kKeyEscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The encoding matters as much as the bytes: the same pair 0x82 0x4f is '0' in Shift JIS and
    // plain 0x82 in UTF-8.
    EXPECT_EQ(key_code(c.bytes, c.encoding), c.key);
  }
}

// The question as each kind of display gets it, answered with "1".
TEST(BottomLineQuestion, IsDrawnAsTheDisplayTakesIt) {
  struct Case {
    const char* name;
    TerminalTraits traits;
    int rows;
    std::string output;
    std::string exit_while_waiting;  // what a signal would write
  };
  // Shift JIS bytes, expected unchanged in the output on every display, whatever its charset.
  const std::string text = "\x82P";  // "１"
  // The viewer's way to clear the line: go to row 24, overwrite it with blanks, go back. The 74
  // must equal the width passed to ask_on_bottom_line below.
  const std::string viewer_clear = "\x1b[24;1H" + std::string(74, ' ') + "\x1b[24;1H";
  // Rows is 40 in most cases to tell a fixed row from the real last one: the pipe and pc98 still
  // draw on row 24, the terminal of today on row 40. A height of 0 falls back to row 24. Without
  // colours the green is left out, but the closing reset is still sent.
  const Case cases[] = {
      {"pipe", {false, "UTF-8", "xterm", false}, 40, viewer_clear + "\x1b[32m" + text, ""},
      {"terminal of today",
       {true, "UTF-8", "xterm", false},
       40,
       "\x1b[40;1H\x1b[2K\x1b[32m" + text + "\x1b[0m\r\x1b[2K",
       "\x1b[0m\r\x1b[2K\x1b[?25h"},
      {"window size unknown",
       {true, "UTF-8", "xterm", false},
       0,
       "\x1b[24;1H\x1b[2K\x1b[32m" + text + "\x1b[0m\r\x1b[2K",
       "\x1b[0m\r\x1b[2K\x1b[?25h"},
      {"no colour",
       {true, "UTF-8", "xterm", true},
       24,
       "\x1b[24;1H\x1b[2K" + text + "\x1b[0m\r\x1b[2K",
       "\x1b[0m\r\x1b[2K\x1b[?25h"},
      {"pc98", {true, "SJIS", "pc98", false}, 40, viewer_clear + "\x1b[32m" + text, "\x1b[0m"},
      {"dumb", {true, "UTF-8", "dumb", false}, 40, text + "\r\n", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeTerminal terminal("1");
    terminal.fake_traits = c.traits;
    terminal.rows = c.rows;
    Console console(terminal);
    EXPECT_EQ(*console.ask_on_bottom_line(text, 74), '1');
    EXPECT_EQ(terminal.output, c.output);
    // Must stop the test on failure, since the next lines index the first read.
    ASSERT_EQ(terminal.read_with.size(), 1u);
    EXPECT_EQ(terminal.read_with[0].exit_sequence, c.exit_while_waiting);
    // Clear, colour and text have to arrive together. The closing clear follows the answer and so
    // is not in this count.
    EXPECT_EQ(terminal.read_with[0].writes, 1) << "the question goes out in one write";
  }
}

TEST(BottomLineQuestion, IsDrawnAgainAfterAStopOrOnANewLastRow) {
  using Kind = KeyRead::Kind;
  struct Case {
    const char* name;
    TerminalTraits traits;
    std::string output;
  };
  // On the terminal of today the cursor's row is cleared before the move to row 20, or the old
  // question would stay behind. The other two displays do not place the question by the window
  // height, so three reads give only two drawings.
  const Case cases[] = {
      {"terminal of today",
       {true, "UTF-8", "xterm", false},
       "\x1b[30;1H\x1b[2K\x1b[32mq"           // first
       "\r\x1b[2K\x1b[20;1H\x1b[2K\x1b[32mq"  // resized
       "\r\x1b[2K\x1b[20;1H\x1b[2K\x1b[32mq"  // continued
       "\x1b[0m\r\x1b[2K"},
      {"pc98: only a stop draws again",
       {true, "SJIS", "pc98", false},
       "\x1b[24;1H  \x1b[24;1H\x1b[32mq\x1b[24;1H  \x1b[24;1H\x1b[32mq"},
      {"dumb: only a stop draws again", {true, "UTF-8", "dumb", false}, "qq\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeTerminal terminal;
    terminal.fake_traits = c.traits;
    terminal.rows = 30;
    terminal.rows_after_resize = 20;
    // The same script for each display: the window changes size, the program is stopped and
    // continued, then Enter ends the question.
    terminal.presses = {{Kind::resized, ""}, {Kind::continued, ""}, {Kind::key, "\r"}};
    Console console(terminal);
    EXPECT_EQ(*console.ask_on_bottom_line("q", 2), kKeyEnter);
    EXPECT_EQ(terminal.output, c.output);
  }
}

TEST(RowsTaken, CountsWideCharactersAsTwoColumnsAndWrapsThemWhole) {
  struct Case {
    const char* name;
    std::string shown;
    const char* charset;
    int columns;
    int rows;
  };
  const std::string menu = "０．レスポンス　１．新発言　２．メ－ル：";  // 20 wide, 40 columns
  // Rows are filled character by character, not by dividing the total width: at 39 columns 19 wide
  // characters take 38, and the twentieth starts a second row. At 19 columns it is nine, nine and
  // two. Text that just fills a row adds none, and an unknown width or empty text counts as one
  // row.
  const Case cases[] = {
      {"fits", menu, "UTF-8", 80, 1},
      {"a full row keeps the cursor on it", menu, "UTF-8", 40, 1},
      {"one column short", menu, "UTF-8", 39, 2},
      {"half the width", menu, "UTF-8", 20, 2},
      {"nine to a row", menu, "UTF-8", 19, 3},
      // Three to a row, the seventh column left empty: seven rows, where 40 / 7 would say six.
      {"a wide character that would cross the edge goes whole", menu, "utf8", 7, 7},
      {"ASCII", std::string(31, 'x'), "UTF-8", 30, 2},
      {"half-width katakana are narrow", "ｱｲｳｴｵ", "UTF-8", 5, 1},
      {"ambiguous width counts one", "×××", "UTF-8", 3, 1},
      {"bytes that are no UTF-8 count one each", "\x82P\xff", "UTF-8", 3, 1},
      // Shift JIS: two columns a double-byte character, one a single byte.
      {"Shift JIS", "\x82\xa0\x82\xa0\x82\xa0", "SHIFT_JIS", 5, 2},
      {"Shift JIS half-width katakana", "\xb1\xb2\xb3", "CP932", 3, 1},
      {"EUC-JP", "\xa4\xa2\xa4\xa2\xa4\xa2", "EUC-JP", 5, 2},
      {"EUC-JP half-width katakana", "\x8e\xb1\x8e\xb2\x8e\xb3", "EUC-JP", 3, 1},
      {"the C locale's question marks", std::string(20, '?'), "ANSI_X3.4-1968", 20, 1},
      {"width not known", menu, "UTF-8", 0, 1},
      {"nothing", "", "UTF-8", 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows_taken(c.shown, c.charset, c.columns), c.rows);
  }
}

// A question wider than the window, on a terminal of today: every row it took is cleared when it
// is answered, redrawn after a resize, or left by a signal; after a stop the exit sequence has
// cleared it and the shell has written below, so the redraw clears the cursor's row alone.
TEST(BottomLineQuestion, WrappedOntoSeveralRowsIsClearedWhole) {
  using Kind = KeyRead::Kind;
  struct Case {
    const char* name;
    // The second width is used only where the script holds a resize; the other cases leave it 0.
    int columns, columns_after_resize;
    std::vector<KeyRead> presses;
    std::string output;
    std::vector<std::string> exit_while_waiting;  // at each read
  };
  const std::string menu = "０．レスポンス　１．新発言　２．メ－ル：";
  const std::string drawn = "\x1b[10;1H\x1b[2K\x1b[32m" + menu;
  // After drawing, the cursor is on the question's last row, so clearing goes up one row less than
  // the question takes and erases from there to the end of the screen. The menu's 40 columns in a
  // 30 column window take two rows, hence one step up.
  const std::string two_rows = "\r\x1b[1A\x1b[J";
  // What a signal would write also shows the cursor again, which the clearing after an answer does
  // not do.
  const std::string exit_two = "\x1b[0m" + two_rows + "\x1b[?25h";
  const std::string exit_one = "\x1b[0m\r\x1b[2K\x1b[?25h";
  // After a resize the larger of the old and new row counts is cleared. From 60 to 30 columns the
  // question was drawn on one row but may now fill two, so two go; from 30 to 60 it is two again.
  // The exit sequence is set anew for each drawing, so it differs between the reads.
  const Case cases[] = {
      {"answered", 30, 0, {{Kind::key, "1"}}, drawn + "\x1b[0m" + two_rows, {exit_two}},
      {"three rows",
       19,
       0,
       {{Kind::key, "1"}},
       drawn + "\x1b[0m\r\x1b[2A\x1b[J",
       {"\x1b[0m\r\x1b[2A\x1b[J\x1b[?25h"}},
      // Rewrapped into one row or not, both rows go.
      {"window widened",
       30,
       60,
       {{Kind::resized, ""}, {Kind::key, "1"}},
       drawn + two_rows + drawn + "\x1b[0m\r\x1b[2K",
       {exit_two, exit_one}},
      {"window narrowed",
       60,
       30,
       {{Kind::resized, ""}, {Kind::key, "1"}},
       drawn + two_rows + drawn + "\x1b[0m" + two_rows,
       {exit_one, exit_two}},
      {"stopped and continued",
       30,
       0,
       {{Kind::continued, ""}, {Kind::key, "1"}},
       drawn + "\r\x1b[2K" + drawn + "\x1b[0m" + two_rows,
       {exit_two, exit_two}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeTerminal terminal;
    terminal.fake_traits = {true, "UTF-8", "xterm", false};
    // The height stays the same, so that only the width can change the output.
    terminal.rows = terminal.rows_after_resize = 10;
    terminal.columns = c.columns;
    terminal.columns_after_resize = c.columns_after_resize;
    terminal.presses.assign(c.presses.begin(), c.presses.end());
    Console console(terminal);
    EXPECT_EQ(*console.ask_on_bottom_line(menu, 74), '1');
    EXPECT_EQ(terminal.output, c.output);
    ASSERT_EQ(terminal.read_with.size(), c.exit_while_waiting.size());
    for (std::size_t i = 0; i < c.exit_while_waiting.size(); ++i)
      EXPECT_EQ(terminal.read_with[i].exit_sequence, c.exit_while_waiting[i]) << "read " << i;
    // Once the question is answered nothing is left to clear, and a later signal must not wipe
    // other output.
    EXPECT_EQ(terminal.exit_sequence, "");
  }
}

TEST(Editor, CursorShownForTheEditorAndLeftShownOnTerminalsOfToday) {
  struct Case {
    const char* name;
    TerminalTraits traits;
    std::string before, after;
  };
  // Empty traits count as a pipe and get the same sequences as pc98: two modes switched off before
  // the editor and on again after it. A dumb terminal gets no sequence at all.
  const Case cases[] = {
      {"pipe", {}, "\x1b[>1l\x1b[>5l", "\x1b[>1h\x1b[>5h"},
      {"pc98", {true, "SJIS", "pc98", false}, "\x1b[>1l\x1b[>5l", "\x1b[>1h\x1b[>5h"},
      {"terminal of today", {true, "UTF-8", "xterm", false}, "\x1b[?25h", ""},
      {"dumb", {true, "UTF-8", "dumb", false}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeTerminal terminal;
    terminal.fake_traits = c.traits;
    Console console(terminal);
    console.before_editor();
    EXPECT_EQ(terminal.output, c.before);
    EXPECT_EQ(terminal.exit_sequence, "");  // the editor owns the screen meanwhile
    // Emptied so that the second comparison sees only what after_editor writes.
    terminal.output.clear();
    console.after_editor();
    EXPECT_EQ(terminal.output, c.after);
  }
}

TEST(Console, AKeyThatCannotBeReadIsAnErrorNotACancel) {
  testing::FakeTerminal terminal;
  // The second field holds the reason here, not key bytes. It must not reach key_code, which would
  // return its first letter as the answer.
  terminal.presses = {{KeyRead::Kind::failed, "Input/output error"}};
  Console console(terminal);
  const Result<int> key = console.ask_on_bottom_line("q", 2);
  // The error may be read only when there is no key, so the test stops here otherwise.
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().message.words(),
            "cannot read the answer to the question: Input/output error");
}

}  // namespace
}  // namespace replypad
