// Console operations as escape sequences on the terminal port, in the form the display takes.
#include "console/console.hpp"

#include <algorithm>
#include <string>

#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// The viewer console's private modes for the function-key line (1) and the cursor (5).
constexpr std::string_view kShowKeyLine = "\x1b[>1l";
constexpr std::string_view kShowCursor = "\x1b[>5l";
constexpr std::string_view kHideKeyLine = "\x1b[>1h";
constexpr std::string_view kHideCursor = "\x1b[>5h";

constexpr std::string_view kDecShowCursor = "\x1b[?25h";
constexpr std::string_view kClearRow = "\x1b[2K";
constexpr std::string_view kClearToEnd = "\x1b[J";
constexpr std::string_view kReset = "\x1b[0m";

constexpr int kViewerRow = 24;
constexpr int kQuestionAttribute = 32;  // green

bool is_utf8_charset(std::string_view charset) {
  return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

bool is_euc_jp_charset(std::string_view charset) {
  return equal_ignoring_case(charset, "EUC-JP") || equal_ignoring_case(charset, "EUCJP");
}

bool is_colour(int code) { return (code >= 30 && code <= 37) || (code >= 40 && code <= 47); }

// East Asian wide and full-width: the ranges any CP932 text can turn into (kana, kanji, the
// full-width forms) and the rest of the CJK blocks. Characters of ambiguous width (Greek, box
// drawing, "×") take one column, as terminals show them by default.
bool is_wide(char32_t c) {
  constexpr char32_t kWide[][2] = {
      {0x1100, 0x115f}, {0x2e80, 0x303e}, {0x3041, 0x33ff}, {0x3400, 0x4dbf},
      {0x4e00, 0x9fff}, {0xa000, 0xa4cf}, {0xac00, 0xd7a3}, {0xf900, 0xfaff},
      {0xfe30, 0xfe4f}, {0xff00, 0xff60}, {0xffe0, 0xffe6}, {0x20000, 0x3fffd},
  };
  for (const auto& range : kWide)
    if (c >= range[0] && c <= range[1]) return true;
  return false;
}

struct Character {
  std::size_t size;  // bytes
  int columns;
};

// The character that starts `text` (not empty); a byte that starts none counts as one column.
Character utf8_character(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t size = 0;
  char32_t c = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2;
    c = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3;
    c = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4;
    c = lead & 0x07;
  }
  if (size == 0 || size > text.size()) return {1, 1};
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return {1, 1};
    c = (c << 6) | (byte(i) & 0x3f);
  }
  return {size, is_wide(c) ? 2 : 1};
}

Character euc_jp_character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead == 0x8e && text.size() >= 2) return {2, 1};  // a half-width katakana
  if (lead == 0x8f && text.size() >= 3) return {3, 2};
  if (lead >= 0xa1 && lead <= 0xfe && text.size() >= 2) return {2, 2};
  return {1, 1};
}

Character next_character(std::string_view text, std::string_view charset) {
  if (is_utf8_charset(charset)) return utf8_character(text);
  if (is_euc_jp_charset(charset)) return euc_jp_character(text);
  // Shift JIS: a double-byte character is two columns, a single byte (half-width katakana too)
  // one. Any other character set shows the texts one column a byte: the C locale's "?" for
  // each character, or a set of one byte a character.
  if (is_shift_jis_charset(charset) && is_sjis_lead_byte(text[0]) && text.size() >= 2)
    return {2, 2};
  return {1, 1};
}

// From the end of a question that took `rows` rows: to the start of its first row, with every
// row it took cleared.
std::string clear_rows(int rows) {
  if (rows <= 1) return "\r" + std::string(kClearRow);
  return "\r\x1b[" + std::to_string(rows - 1) + "A" + std::string(kClearToEnd);
}

}  // namespace

ConsoleMode console_mode(const TerminalTraits& traits) {
  ConsoleMode mode;
  if (!traits.interactive) return mode;
  mode.interactive = true;
  mode.colours = !traits.no_color;
  if (traits.term.empty() || traits.term == "dumb")
    mode.screen = Screen::plain;
  else if (traits.term.starts_with("pc98"))
    mode.screen = Screen::viewer;
  else
    mode.screen = Screen::dec;
  if (is_utf8_charset(traits.charset))
    mode.keys = KeyEncoding::utf8;
  else if (is_shift_jis_charset(traits.charset))
    mode.keys = KeyEncoding::shift_jis;
  mode.ascii_questions = !charset_shows_japanese(traits.charset);
  return mode;
}

int rows_taken(std::string_view shown, std::string_view charset, int columns) {
  if (columns <= 0) return 1;
  int rows = 1;
  int column = 0;
  while (!shown.empty()) {
    const Character c = next_character(shown, charset);
    shown.remove_prefix(c.size);
    // A full row keeps the cursor on its last column until a character comes that needs room.
    if (column > 0 && column + c.columns > columns) {
      ++rows;
      column = 0;
    }
    column += c.columns;
  }
  return rows;
}

int key_code(std::string_view bytes, KeyEncoding encoding) {
  if (bytes.empty()) return kKeyEscape;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const int first = byte(0);
  // The full-width forms: ０ to ９ in a row, then Ｙ and ｙ.
  if (encoding == KeyEncoding::utf8 && bytes.size() == 3 && first == 0xef) {
    if (byte(1) == 0xbc && byte(2) >= 0x90 && byte(2) <= 0x99) return '0' + (byte(2) - 0x90);
    if (byte(1) == 0xbc && byte(2) == 0xb9) return 'Y';
    if (byte(1) == 0xbd && byte(2) == 0x99) return 'y';
  } else if (encoding == KeyEncoding::shift_jis && bytes.size() == 2 && first == 0x82) {
    if (byte(1) >= 0x4f && byte(1) <= 0x58) return '0' + (byte(1) - 0x4f);
    if (byte(1) == 0x78) return 'Y';
    if (byte(1) == 0x99) return 'y';
  }
  return first;
}

Console::Console(Terminal& terminal)
    : terminal_(terminal), mode_(console_mode(terminal.traits())) {}

void Console::locate(int column, int row) {
  if (mode_.screen == Screen::plain) return;
  emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void Console::set_attribute(int code) {
  const bool known =
      code == 0 || code == 1 || code == 2 || code == 4 || code == 5 || code == 7 || is_colour(code);
  if (!known) code = 0;
  if (mode_.screen == Screen::plain || (!mode_.colours && is_colour(code))) return;
  emit("\x1b[" + std::to_string(code) + "m");
  attribute_set_ = code != 0;
  update_exit_sequence();
}

Console::Shown Console::write_console(std::string_view text) {
  if (text.empty()) return {};
  if (auto bytes = terminal_.text_bytes(text)) {
    emit(*bytes);
    return {std::move(*bytes), terminal_.traits().charset};
  }
  send_pending();
  terminal_.write_text(text);
  return {std::string(text), "CP932"};
}

void Console::emit(std::string_view bytes) {
  if (gathering_)
    pending_ += bytes;
  else
    terminal_.write(bytes);
}

void Console::send_pending() {
  if (!pending_.empty()) terminal_.write(pending_);
  pending_.clear();
}

Result<int> Console::ask_on_bottom_line(const SjisText& question, int clear_width) {
  const std::string_view text =
      mode_.ascii_questions && !question.ascii.empty() ? question.ascii : question.bytes;
  draw_question(text, clear_width);
  Result<int> key = 0;
  for (;;) {
    const KeyRead read = terminal_.read_key(mode_.keys);
    if (read.kind == KeyRead::Kind::key) {
      key = key_code(read.bytes, mode_.keys);
      break;
    }
    if (read.kind == KeyRead::Kind::failed) {
      key = Error::failure(msg::cannot_read_key(msg::system(read.bytes)));
      break;
    }
    // Only a terminal of today puts the question on the window's last row, wherever that is now.
    if (read.kind == KeyRead::Kind::resized && mode_.screen != Screen::dec) continue;
    if (mode_.screen == Screen::dec) {
      // A stop cleared the question with the exit sequence, and the shell has written after it:
      // only the cursor's row is ours. After a resize the question is still there, rewrapped to
      // the new width by some terminals and not by others: the rows of both are cleared.
      int rows = 1;
      if (read.kind == KeyRead::Kind::resized)
        rows = std::max(question_rows_,
                        rows_taken(question_.bytes, question_.charset, terminal_.window_columns()));
      terminal_.write(clear_rows(rows));
    }
    draw_question(text, clear_width);
  }
  // On a terminal nothing stays behind: any later line starts on a clean row.
  if (mode_.interactive && mode_.screen == Screen::dec) {
    terminal_.write(std::string(kReset) + clear_rows(question_rows_));
    attribute_set_ = false;
  } else if (mode_.interactive && mode_.screen == Screen::plain) {
    terminal_.write("\r\n");
  }
  question_showing_ = false;
  update_exit_sequence();
  return key;
}

void Console::draw_question(std::string_view text, int clear_width) {
  // The question goes out in one write: a viewer reading the pipe, or a slow line, never sees
  // half of it.
  gathering_ = true;
  switch (mode_.screen) {
    case Screen::viewer:
      locate(1, kViewerRow);
      write_console(std::string(static_cast<std::size_t>(clear_width), ' '));
      locate(1, kViewerRow);
      break;
    case Screen::dec: {
      const int rows = terminal_.window_rows();
      locate(1, rows > 0 ? rows : kViewerRow);
      emit(kClearRow);
      break;
    }
    case Screen::plain:
      break;
  }
  set_attribute(kQuestionAttribute);
  question_ = write_console(text);
  // A question wider than the window wraps, scrolling the rows above it up.
  question_rows_ = mode_.screen == Screen::dec
                       ? rows_taken(question_.bytes, question_.charset, terminal_.window_columns())
                       : 1;
  gathering_ = false;
  question_showing_ = true;
  // The question and the sequence that tidies it away change together: a signal between them
  // would clear the rows of the question before.
  if (mode_.interactive)
    terminal_.write_with_exit_sequence(pending_, exit_sequence());
  else
    send_pending();
  pending_.clear();
}

void Console::before_editor() {
  editor_running_ = true;
  update_exit_sequence();  // the editor owns the screen now
  if (mode_.screen == Screen::viewer) {
    terminal_.write(kShowKeyLine);
    terminal_.write(kShowCursor);
  } else if (mode_.screen == Screen::dec) {
    terminal_.write(kDecShowCursor);
  }
}

void Console::after_editor() {
  editor_running_ = false;
  update_exit_sequence();
  // A terminal of today goes back to a shell, which needs its cursor: it stays shown there.
  if (mode_.screen == Screen::viewer) {
    terminal_.write(kHideKeyLine);
    terminal_.write(kHideCursor);
  }
}

void Console::end_of_run() { set_attribute(0); }

void Console::update_exit_sequence() {
  if (mode_.interactive) terminal_.set_exit_sequence(exit_sequence());
}

std::string Console::exit_sequence() const {
  std::string bytes;
  if (!editor_running_) {
    if (mode_.screen == Screen::plain) {
      if (question_showing_) bytes = "\r\n";
    } else if (question_showing_ || attribute_set_) {
      bytes = kReset;
      if (mode_.screen == Screen::dec && question_showing_)
        bytes.append(clear_rows(question_rows_)).append(kDecShowCursor);
    }
  }
  return bytes;
}

}  // namespace replypad
