// The console port: raw bytes and the program's texts out, one key in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace replypad {

inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyEnter = 13;

// What the platform finds out about the console once, when the program starts.
struct TerminalTraits {
  bool interactive = false;  // standard output is a terminal, not a pipe or a file
  std::string charset;       // the locale's character set as the C library names it ("UTF-8")
  std::string term;          // the terminal type (TERM); empty when unset
  bool no_color = false;     // the user asked for no colours (NO_COLOR set and not empty)
};

// How the bytes of one key press are grouped: a character typed with an input method comes as
// several bytes that make one key.
enum class KeyEncoding { single_byte, utf8, shift_jis };

struct KeyRead {
  enum class Kind {
    // `bytes` holds one key press.
    key,
    // The window changed size while waiting, or the program was continued without having
    // stopped itself: the question is still shown where it was; draw it again.
    resized,
    // The program stopped itself (Ctrl-Z), the display tidied with the exit sequence for the
    // shell, and has been continued: draw the question again.
    continued,
    // Reading failed (not the end of input, which reads as ESC): `bytes` holds the system's
    // words for why.
    failed,
  };
  Kind kind = Kind::key;
  // One byte; or, on a terminal, a whole character of the encoding or an escape sequence.
  std::string bytes;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual const TerminalTraits& traits() const = 0;
  // Writes the bytes unchanged and flushes them.
  virtual void write(std::string_view bytes) = 0;
  // Writes one of the program's own Shift JIS texts, in the display's character set when the
  // display is a terminal that speaks another one.
  virtual void write_text(std::string_view cp932) = 0;
  // The bytes write_text() would write for `cp932`, so that they can go out in one write with
  // others; none when the display takes text another way than as bytes.
  virtual std::optional<std::string> text_bytes(std::string_view cp932) = 0;
  // Waits for one key without echo. End of input reads as ESC.
  virtual KeyRead read_key(KeyEncoding encoding) = 0;
  // The window's height in rows; 0 when it is not known. A resize or a continue that came before
  // this is answered by it: only a later one makes read_key() report it.
  virtual int window_rows() = 0;
  // The window's width in columns, where a line wraps; 0 when it is not known.
  virtual int window_columns() = 0;
  // Bytes that leave the display tidy if the program is ended or stopped by a signal now (at
  // most 120); empty for none.
  virtual void set_exit_sequence(std::string_view bytes) = 0;
  // Writes `bytes` and makes `exit` the exit sequence with no signal handled between the two,
  // so that a signal never tidies for a screen that the write has changed.
  virtual void write_with_exit_sequence(std::string_view bytes, std::string_view exit) {
    write(bytes);
    set_exit_sequence(exit);
  }
};

// Puts the terminal's modes back if a key read left them changed and writes the exit sequence;
// safe in a signal handler.
void restore_terminal() noexcept;

}  // namespace replypad
