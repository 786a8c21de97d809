// The console on Windows: bytes to standard output with the console's VT processing on, the
// program's texts in UTF-16, and keys as console input events; through a pipe, bytes both ways.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/system.hpp"

namespace replypad {

namespace {

constexpr UINT kCp932 = 932;

// Kept where the console event handler, which runs on a thread of its own, can reach them: the
// modes to put back and whether they are changed, and the bytes that tidy the display.
std::atomic<bool> g_output_mode_changed{false};
DWORD g_saved_output_mode = 0;
std::atomic<bool> g_input_mode_changed{false};
DWORD g_saved_input_mode = 0;
constexpr std::size_t kExitSequenceMax = 120;
SRWLOCK g_exit_lock = SRWLOCK_INIT;
char g_exit_sequence[kExitSequenceMax];
std::size_t g_exit_length = 0;

HANDLE standard_input() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standard_output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool console_mode_of(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void write_all(const char* bytes, std::size_t size) noexcept {
  const HANDLE out = standard_output();
  while (size > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    // Nobody is reading the console: nothing to do about it.
    if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) return;
    bytes += written;
    size -= written;
  }
}

void restore_input_mode() noexcept {
  if (g_input_mode_changed.exchange(false)) SetConsoleMode(standard_input(), g_saved_input_mode);
}

void restore_output_mode() noexcept {
  if (g_output_mode_changed.exchange(false)) SetConsoleMode(standard_output(), g_saved_output_mode);
}

// The keys that a terminal sends as an escape sequence, which the question reads as ESC.
bool is_sequence_key(WORD key) {
  return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE ||
         (key >= VK_F1 && key <= VK_F24);
}

// One typed character in the bytes `encoding` groups: UTF-8, or the CP932 form, "?" when it
// has none (no question accepts it). A single-byte read takes the first byte, as from a pipe.
std::string key_bytes(const std::wstring& character, KeyEncoding encoding) {
  char bytes[8];
  const bool utf8 = encoding == KeyEncoding::utf8;
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(utf8 ? CP_UTF8 : kCp932, utf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                    character.data(), static_cast<int>(character.size()), bytes,
                                    sizeof bytes, nullptr, utf8 ? nullptr : &used_default);
  if (n <= 0 || used_default) return "?";
  if (encoding == KeyEncoding::single_byte) return std::string(1, bytes[0]);
  return std::string(bytes, static_cast<std::size_t>(n));
}

class SystemTerminal : public Terminal {
 public:
  explicit SystemTerminal(Environment& environment) {
    const HANDLE out = standard_output();
    DWORD mode = 0;
    traits_.interactive = console_mode_of(out, mode);
    traits_.term = environment.get("TERM").value_or("");
    traits_.no_color = !environment.get("NO_COLOR").value_or("").empty();
    // The texts and keys that pass the console port: CP932 on a Japanese console; on any other
    // the console's UTF-16 goes both ways, and keys come to the program as UTF-8, so that a
    // full-width digit typed with an input method is still its digit.
    traits_.charset = !traits_.interactive || GetConsoleOutputCP() == kCp932 ? "CP932" : "UTF-8";
    if (!traits_.interactive) return;
    // Windows 10 and later read the DEC sequences once asked to; an older console would show
    // them as text, so it gets none.
    g_saved_output_mode = mode;
    if (SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      g_output_mode_changed = true;
      if (traits_.term.empty()) traits_.term = "windows-console";
    } else {
      traits_.term.clear();
    }
  }

  ~SystemTerminal() override {
    restore_input_mode();
    restore_output_mode();
  }

  SystemTerminal(const SystemTerminal&) = delete;
  SystemTerminal& operator=(const SystemTerminal&) = delete;

  const TerminalTraits& traits() const override { return traits_; }

  void write(std::string_view bytes) override { write_all(bytes.data(), bytes.size()); }

  std::optional<std::string> text_bytes(std::string_view cp932) override {
    DWORD mode = 0;
    if (traits_.interactive && console_mode_of(standard_output(), mode)) return std::nullopt;
    return std::string(cp932);
  }

  void write_text(std::string_view cp932) override {
    const HANDLE out = standard_output();
    DWORD mode = 0;
    if (cp932.empty() || !traits_.interactive || !console_mode_of(out, mode)) {
      write(cp932);
      return;
    }
    std::wstring wide(cp932.size(), L'\0');
    const int n = MultiByteToWideChar(kCp932, 0, cp932.data(), static_cast<int>(cp932.size()),
                                      wide.data(), static_cast<int>(wide.size()));
    if (n <= 0) {
      write(cp932);
      return;
    }
    const wchar_t* next = wide.data();
    auto left = static_cast<DWORD>(n);
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(out, next, left, &written, nullptr) || written == 0) return;
      next += written;
      left -= written;
    }
  }

  KeyRead read_key(KeyEncoding encoding) override {
    const HANDLE in = standard_input();
    DWORD mode = 0;
    if (!console_mode_of(in, mode)) {
      // Not a console: one byte a key; the end of input, or none at all, reads as ESC.
      KeyRead result;
      unsigned char byte = 0;
      DWORD n = 0;
      const bool read = ReadFile(in, &byte, 1, &n, nullptr);
      const DWORD error = read ? ERROR_SUCCESS : GetLastError();
      if (!read && error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
        result.kind = KeyRead::Kind::failed;
        result.bytes = "error " + std::to_string(error);
        return result;
      }
      result.bytes.push_back(read && n == 1 ? static_cast<char>(byte)
                                            : static_cast<char>(kKeyEscape));
      return result;
    }
    // Key by key without echo; Ctrl-C stays an event (ENABLE_PROCESSED_INPUT as the user has
    // it); arrows as key codes, not sequences; a resize is reported.
    g_saved_input_mode = mode;
    g_input_mode_changed = true;
    const DWORD raw = (mode | ENABLE_WINDOW_INPUT) &
                      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                          ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(in, raw);
    KeyRead result = wait_for_key(in, encoding);
    restore_input_mode();
    return result;
  }

  int window_rows() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(standard_output(), &info)) return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
  }

  int window_columns() override {
    // Lines wrap at the screen buffer's width, which may be wider than the window.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(standard_output(), &info)) return 0;
    return info.dwSize.X;
  }

  void set_exit_sequence(std::string_view bytes) override {
    AcquireSRWLockExclusive(&g_exit_lock);
    g_exit_length = std::min(bytes.size(), kExitSequenceMax);
    std::memcpy(g_exit_sequence, bytes.data(), g_exit_length);
    ReleaseSRWLockExclusive(&g_exit_lock);
  }

 private:
  static KeyRead wait_for_key(HANDLE in, KeyEncoding encoding) {
    KeyRead result;
    wchar_t high_surrogate = 0;
    for (;;) {
      INPUT_RECORD record{};
      DWORD count = 0;
      if (!ReadConsoleInputW(in, &record, 1, &count)) {
        result.kind = KeyRead::Kind::failed;
        result.bytes = "error " + std::to_string(GetLastError());
        return result;
      }
      if (count == 0) continue;
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        result.kind = KeyRead::Kind::resized;
        return result;
      }
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const wchar_t c = key.uChar.UnicodeChar;
      // Releases are not keys (the Enter that started the program comes as one), except that a
      // character typed as Alt and digits arrives with the release of Alt.
      if (!key.bKeyDown && !(key.wVirtualKeyCode == VK_MENU && c != 0)) continue;
      // ESC whatever character comes with it: Wine's console in a terminal sends none.
      if (key.wVirtualKeyCode == VK_ESCAPE) {
        result.bytes.push_back(static_cast<char>(kKeyEscape));
        return result;
      }
      if (c == 0) {
        if (!is_sequence_key(key.wVirtualKeyCode)) continue;  // Shift, Ctrl, the IME's keys...
        result.bytes.push_back(static_cast<char>(kKeyEscape));
        return result;
      }
      if (IS_HIGH_SURROGATE(c)) {
        high_surrogate = c;
        continue;
      }
      std::wstring character;
      if (IS_LOW_SURROGATE(c) && high_surrogate != 0) character.push_back(high_surrogate);
      character.push_back(c);
      result.bytes = key_bytes(character, encoding);
      return result;
    }
  }

  TerminalTraits traits_;
};

}  // namespace

void restore_terminal() noexcept {
  restore_input_mode();
  // Written while the VT processing that reads it is still on.
  AcquireSRWLockExclusive(&g_exit_lock);
  write_all(g_exit_sequence, g_exit_length);
  ReleaseSRWLockExclusive(&g_exit_lock);
  restore_output_mode();
}

std::unique_ptr<Terminal> make_system_terminal(Environment& environment) {
  return std::make_unique<SystemTerminal>(environment);
}

}  // namespace replypad
