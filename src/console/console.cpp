// Console operations as escape sequences on the terminal port, in the form the display takes.
#include "console/console.hpp"

#include <string>

#include "platform/text_encoding.hpp"

namespace replypad {

namespace {

// The viewer console's private modes for the function-key line (1) and the cursor (5).
constexpr std::string_view kShowKeyLine = "\x1b[>1l";
constexpr std::string_view kShowCursor = "\x1b[>5l";
constexpr std::string_view kHideKeyLine = "\x1b[>1h";
constexpr std::string_view kHideCursor = "\x1b[>5h";

constexpr std::string_view kDecShowCursor = "\x1b[?25h";
constexpr std::string_view kClearRow = "\x1b[2K";
constexpr std::string_view kReset = "\x1b[0m";

constexpr int kViewerRow = 24;
constexpr int kQuestionAttribute = 32;  // green

bool is_utf8_charset(std::string_view charset) {
  return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

bool is_colour(int code) { return (code >= 30 && code <= 37) || (code >= 40 && code <= 47); }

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
  return mode;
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

void Console::write_console(std::string_view text) {
  if (text.empty()) return;
  if (gathering_) {
    if (const auto bytes = terminal_.text_bytes(text)) {
      pending_ += *bytes;
      return;
    }
    send_pending();
  }
  terminal_.write_text(text);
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

int Console::ask_on_bottom_line(std::string_view text, int clear_width) {
  draw_question(text, clear_width);
  int key = 0;
  for (;;) {
    const KeyRead read = terminal_.read_key(mode_.keys);
    if (read.kind == KeyRead::Kind::key) {
      key = key_code(read.bytes, mode_.keys);
      break;
    }
    // Only a terminal of today puts the question on the window's last row, wherever that is now.
    if (read.kind == KeyRead::Kind::resized && mode_.screen != Screen::dec) continue;
    if (mode_.screen == Screen::dec) terminal_.write("\r" + std::string(kClearRow));
    draw_question(text, clear_width);
  }
  // On a terminal nothing stays behind: any later line starts on a clean row.
  if (mode_.interactive && mode_.screen == Screen::dec) {
    terminal_.write(std::string(kReset) + "\r" + std::string(kClearRow));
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
  write_console(text);
  gathering_ = false;
  send_pending();
  question_showing_ = true;
  update_exit_sequence();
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
  if (!mode_.interactive) return;
  std::string bytes;
  if (!editor_running_) {
    if (mode_.screen == Screen::plain) {
      if (question_showing_) bytes = "\r\n";
    } else if (question_showing_ || attribute_set_) {
      bytes = kReset;
      if (mode_.screen == Screen::dec && question_showing_)
        bytes.append("\r").append(kClearRow).append(kDecShowCursor);
    }
  }
  terminal_.set_exit_sequence(bytes);
}

}  // namespace replypad
