// The console on POSIX: bytes to standard output, keys from standard input in raw mode.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.hpp"

namespace replypad {

namespace {

// Kept where a signal handler can reach them: the modes to put back and whether they are changed.
struct termios g_saved_modes;
volatile sig_atomic_t g_modes_changed = 0;

constexpr int kStdin = 0;
constexpr int kStdout = 1;

// Bytes of a key sequence (ESC [ A ...) arrive together; what follows within this time belongs to
// it.
constexpr int kSequenceGapMs = 30;

int read_byte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = ::read(kStdin, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kKeyEscape;  // end of input or an error: the user can no longer answer
  }
}

void drain_key_sequence() {
  pollfd pending{kStdin, POLLIN, 0};
  while (::poll(&pending, 1, kSequenceGapMs) == 1 && (pending.revents & POLLIN)) {
    unsigned char discard[64];
    if (::read(kStdin, discard, sizeof discard) <= 0) break;
  }
}

class SystemTerminal : public Terminal {
 public:
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(kStdout, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nobody is reading the console: nothing to do about it
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  int read_key() override {
    struct termios modes;
    if (::tcgetattr(kStdin, &modes) != 0) return read_byte();
    g_saved_modes = modes;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_iflag &= static_cast<tcflag_t>(~ICRNL);  // Enter reads as CR, byte 13
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    g_modes_changed = 1;
    ::tcsetattr(kStdin, TCSANOW, &modes);
    const int key = read_byte();
    if (key == kKeyEscape) drain_key_sequence();
    restore_terminal_modes();
    return key;
  }
};

}  // namespace

void restore_terminal_modes() noexcept {
  if (g_modes_changed) {
    ::tcsetattr(kStdin, TCSANOW, &g_saved_modes);
    g_modes_changed = 0;
  }
}

std::unique_ptr<Terminal> make_system_terminal() { return std::make_unique<SystemTerminal>(); }

}  // namespace replypad
