// The console port: raw bytes out, one key in.
#pragma once

#include <string_view>

namespace replypad {

inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyEnter = 13;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Writes the bytes unchanged and flushes them.
  virtual void write(std::string_view bytes) = 0;
  // Waits for one key without echo: its first byte, 0-255. End of input reads as ESC.
  virtual int read_key() = 0;
};

// Puts the terminal's modes back if a key read left them changed; safe in a signal handler.
void restore_terminal_modes() noexcept;

}  // namespace replypad
