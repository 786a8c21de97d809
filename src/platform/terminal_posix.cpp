// The console on POSIX: bytes to standard output, keys from standard input in raw mode, and the
// signals of a terminal (stop, continue, resize) turned into something the question can answer.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/system.hpp"
#include "platform/text_encoding.hpp"

namespace replypad {

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

// Kept where a signal handler can reach them: the modes to put back and whether they are changed,
// the raw modes to bring back after a stop, and the bytes that tidy the display.
struct termios g_saved_modes;
struct termios g_raw_modes;
volatile sig_atomic_t g_modes_changed = 0;
constexpr std::size_t kExitSequenceMax = 120;
char g_exit_sequence[kExitSequenceMax];
volatile sig_atomic_t g_exit_length = 0;

// A signal wakes a waiting key read through this pipe: poll() sees it even when the signal came
// just before poll() was called.
int g_wake_read = -1;
int g_wake_write = -1;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_stopped = 0;  // the stop handler wrote the exit sequence meanwhile

// Bytes of a key sequence (ESC [ A ...) or of one character arrive together; what follows within
// this time belongs to the same key.
constexpr int kSequenceGapMs = 30;

void write_all(const char* bytes, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(kStdout, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nobody is reading the console: nothing to do about it
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void restore_terminal_modes() noexcept {
  if (g_modes_changed) {
    ::tcsetattr(kStdin, TCSANOW, &g_saved_modes);
    g_modes_changed = 0;
  }
}

void wake_reader() noexcept {
  if (g_wake_write >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake_write, &byte, 1);
  }
}

extern "C" void on_resize(int) {
  const int saved = errno;
  wake_reader();
  errno = saved;
}

extern "C" void on_continue(int) {
  const int saved = errno;
  g_continued = 1;
  wake_reader();
  errno = saved;
}

// Ctrl-Z: the shell gets its terminal back as it was, then the process stops as usual.
extern "C" void on_stop(int signal_number) {
  const int saved = errno;
  const bool was_raw = g_modes_changed != 0;
  restore_terminal();
  g_stopped = 1;
  if (was_raw) g_modes_changed = 1;  // the key read still waits; SIGCONT brings raw mode back
  ::signal(signal_number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(signal_number);
  // Continued here.
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction again {};
  again.sa_handler = on_stop;
  again.sa_flags = SA_RESTART;
  sigemptyset(&again.sa_mask);
  ::sigaction(signal_number, &again, nullptr);
  g_continued = 1;
  wake_reader();
  errno = saved;
}

void install_terminal_signals() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  for (int fd : fds) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  struct sigaction action {};
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_resize;
  ::sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = on_continue;
  ::sigaction(SIGCONT, &action, nullptr);
  action.sa_handler = on_stop;
  ::sigaction(SIGTSTP, &action, nullptr);
}

constexpr int kNoByte = -1;      // the end of input, or the time is up
constexpr int kReadFailed = -2;  // errno says why

// Reads one byte, waiting at most `timeout_ms` (-1: for ever).
int read_byte(int timeout_ms) {
  for (;;) {
    if (timeout_ms >= 0) {
      pollfd pending{kStdin, POLLIN, 0};
      const int ready = ::poll(&pending, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return kNoByte;
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(kStdin, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return n == 0 ? kNoByte : kReadFailed;
  }
}

// The key of a first byte read: ESC at the end of input (the user can no longer answer), a
// failure for a read that failed.
KeyRead first_key(int byte) {
  KeyRead result;
  if (byte == kReadFailed) {
    result.kind = KeyRead::Kind::failed;
    result.bytes = error_words(errno);
    return result;
  }
  result.bytes.push_back(static_cast<char>(byte < 0 ? kKeyEscape : byte));
  return result;
}

void drain_key_sequence() {
  pollfd pending{kStdin, POLLIN, 0};
  while (::poll(&pending, 1, kSequenceGapMs) == 1 && (pending.revents & POLLIN)) {
    unsigned char discard[64];
    if (::read(kStdin, discard, sizeof discard) <= 0) break;
  }
}

// How many bytes follow `lead` in one character of `encoding`.
int trailing_bytes(int lead, KeyEncoding encoding) {
  if (encoding == KeyEncoding::utf8) {
    if (lead >= 0xc2 && lead <= 0xdf) return 1;
    if (lead >= 0xe0 && lead <= 0xef) return 2;
    if (lead >= 0xf0 && lead <= 0xf4) return 3;
  } else if (encoding == KeyEncoding::shift_jis) {
    if ((lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xfc)) return 1;
  }
  return 0;
}

void drain_wake_pipe() {
  char discard[64];
  while (::read(g_wake_read, discard, sizeof discard) > 0) {
  }
}

TerminalTraits read_traits(Environment& environment) {
  TerminalTraits traits;
  traits.interactive = ::isatty(kStdout) == 1;
  // The locale is asked for its character set only, and only a terminal needs it (a pipe takes
  // the bytes as they are); the program itself keeps the "C" rules, so that no byte of a Shift
  // JIS text is taken for a letter of another alphabet.
  if (traits.interactive) {
    if (std::setlocale(LC_CTYPE, "") != nullptr) traits.charset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
  }
  traits.term = environment.get("TERM").value_or("");
  traits.no_color = !environment.get("NO_COLOR").value_or("").empty();
  return traits;
}

class SystemTerminal : public Terminal {
 public:
  explicit SystemTerminal(Environment& environment)
      : traits_(read_traits(environment)), keys_from_terminal_(::isatty(kStdin) == 1) {
    if (keys_from_terminal_ || traits_.interactive) install_terminal_signals();
    convert_ = traits_.interactive && !is_shift_jis_charset(traits_.charset);
  }

  const TerminalTraits& traits() const override { return traits_; }

  void write(std::string_view bytes) override { write_all(bytes.data(), bytes.size()); }

  void write_with_exit_sequence(std::string_view bytes, std::string_view exit) override {
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    write(bytes);
    set_exit_sequence(exit);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  void write_text(std::string_view cp932) override { write(*text_bytes(cp932)); }

  std::optional<std::string> text_bytes(std::string_view cp932) override {
    if (convert_) {
      if (auto shown = cp932_to_charset(cp932, traits_.charset)) return shown;
      convert_ = false;  // a character set that the converter does not know: the bytes as they are
    }
    return std::string(cp932);
  }

  KeyRead read_key(KeyEncoding encoding) override {
    KeyRead result;
    struct termios modes;
    // Not a terminal (asked once: a pipe stays one): one byte a key.
    if (!keys_from_terminal_ || ::tcgetattr(kStdin, &modes) != 0) return first_key(read_byte(-1));
    g_saved_modes = modes;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_iflag &= static_cast<tcflag_t>(~ICRNL);  // Enter reads as CR, byte 13
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    g_raw_modes = modes;
    g_modes_changed = 1;
    ::tcsetattr(kStdin, TCSANOW, &g_raw_modes);
    result = wait_for_key(encoding);
    restore_terminal_modes();
    return result;
  }

  int window_rows() override {
    // The question is drawn for the size measured now: what woke the reader before is answered,
    // and a resize from now on wakes the next read, even one that comes before it waits.
    if (g_wake_read >= 0) drain_wake_pipe();
    g_continued = 0;
    g_stopped = 0;
    struct winsize size {};
    if (::ioctl(kStdout, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
  }

  int window_columns() override {
    struct winsize size {};
    if (::ioctl(kStdout, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
  }

  void set_exit_sequence(std::string_view bytes) override {
    g_exit_length = 0;
    const std::size_t n = std::min(bytes.size(), kExitSequenceMax);
    std::memcpy(g_exit_sequence, bytes.data(), n);
    g_exit_length = static_cast<sig_atomic_t>(n);
  }

 private:
  KeyRead wait_for_key(KeyEncoding encoding) {
    KeyRead result;
    for (;;) {
      pollfd waiting[2] = {{kStdin, POLLIN, 0}, {g_wake_read, POLLIN, 0}};
      const nfds_t count = g_wake_read >= 0 ? 2 : 1;
      if (::poll(waiting, count, -1) < 0) {
        if (errno == EINTR) continue;
        return first_key(kReadFailed);
      }
      if (count == 2 && (waiting[1].revents & POLLIN)) {
        drain_wake_pipe();
        result.kind = KeyRead::Kind::resized;
        if (g_continued) {
          g_continued = 0;
          // Continued after a SIGSTOP, or with no stop at all, the question was never tidied
          // away: that reads as a resize.
          if (g_stopped) result.kind = KeyRead::Kind::continued;
          g_stopped = 0;
          ::tcsetattr(kStdin, TCSANOW, &g_raw_modes);
        }
        return result;
      }
      if (waiting[0].revents != 0) break;
    }
    const int first = read_byte(-1);
    if (first < 0) return first_key(first);
    result.bytes.push_back(static_cast<char>(first));
    if (first == kKeyEscape) {
      drain_key_sequence();  // an arrow or function key is one key, not ESC and more
      return result;
    }
    for (int more = trailing_bytes(first, encoding); more > 0; --more) {
      const int next = read_byte(kSequenceGapMs);
      if (next < 0) break;
      result.bytes.push_back(static_cast<char>(next));
    }
    return result;
  }

  TerminalTraits traits_;
  bool keys_from_terminal_;
  bool convert_ = false;
};

}  // namespace

void restore_terminal() noexcept {
  restore_terminal_modes();
  write_all(g_exit_sequence, static_cast<std::size_t>(g_exit_length));
}

std::unique_ptr<Terminal> make_system_terminal(Environment& environment) {
  return std::make_unique<SystemTerminal>(environment);
}

}  // namespace replypad
