// The console of the bottom row: the question, its key, and the modes around the editor. Through
// a pipe it writes the viewer console's own bytes; on today's terminals it speaks their language.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

// Which sequences the display understands.
enum class Screen {
  viewer,  // the viewer's console (a pipe, a script, or TERM=pc98...): its own sequences, row 24
  dec,     // a terminal of today: DEC cursor modes, the window's last row, whole-row clearing
  plain,   // TERM dumb or unset: no escape sequences at all
};

// How the console behaves, decided once from what the platform found out.
struct ConsoleMode {
  Screen screen = Screen::viewer;
  bool interactive = false;  // a terminal: redraws, tidy exits, keys typed with an input method
  bool colours = true;
  KeyEncoding keys = KeyEncoding::single_byte;
  // A terminal whose character set has no Japanese: a question comes in its ASCII words.
  bool ascii_questions = false;
};

ConsoleMode console_mode(const TerminalTraits& traits);

// The rows `shown`, text in the character set `charset` (as the C library names it), takes when
// written from a row's first column in a window `columns` wide (0: not known, taken as one row).
// An East Asian wide or full-width character counts two columns, and one that would cross the
// right edge goes to the next row whole, as terminals wrap them.
int rows_taken(std::string_view shown, std::string_view charset, int columns);

// The key that a key press stands for: its byte; a full-width digit or Y as the ASCII key; any
// other character typed with an input method as its first byte, which no question accepts.
int key_code(std::string_view bytes, KeyEncoding encoding);

class Console {
 public:
  explicit Console(Terminal& terminal);

  // Shows `text` in green on the bottom row, cleared first (`clear_width` columns on the
  // viewer's console), and returns the key the user answers with. On a terminal the row is
  // cleared again once the key is read; on the viewer's console the attribute stays green
  // until end_of_run().
  // A key that cannot be read is an error, not a cancel: the user did not say no. A terminal
  // that cannot show Japanese gets the question's ASCII words, when it has them.
  Result<int> ask_on_bottom_line(const SjisText& text, int clear_width);
  Result<int> ask_on_bottom_line(std::string_view text, int clear_width) {
    return ask_on_bottom_line(SjisText{text, {}}, clear_width);
  }

  // The cursor (and the viewer's function-key line) shown while the editor runs, hidden after.
  void before_editor();
  void after_editor();
  // Resets the attribute when the run ends, whichever way.
  void end_of_run();

 private:
  // Column first, row second, both from 1; the sequence itself holds the row first.
  void locate(int column, int row);
  // Select-graphic-rendition codes 0, 1, 2, 4, 5, 7, 30-37 and 40-47; any other code resets.
  void set_attribute(int code);
  // What the display was given of a text, for counting its columns.
  struct Shown {
    std::string bytes;
    std::string_view charset;
  };
  // One of the program's Shift JIS texts; returns it in the display's character set, or as it
  // is (CP932) when the display takes text another way than as bytes.
  Shown write_console(std::string_view text);
  void draw_question(std::string_view text, int clear_width);
  // Bytes for the display: gathered while a question is drawn, else written at once.
  void emit(std::string_view bytes);
  void send_pending();
  // Tells the platform what would tidy the display if a signal ended the program now.
  void update_exit_sequence();
  std::string exit_sequence() const;

  Terminal& terminal_;
  ConsoleMode mode_;
  bool attribute_set_ = false;  // an attribute other than 0 is in force
  bool question_showing_ = false;
  bool editor_running_ = false;
  bool gathering_ = false;
  std::string pending_;
  // On a terminal of today: the question as drawn last, and the rows it took then.
  Shown question_;
  int question_rows_ = 1;
};

}  // namespace replypad
