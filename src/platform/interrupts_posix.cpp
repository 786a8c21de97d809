// Signals on POSIX: Ctrl-C, Ctrl-\, termination and the other signals sent to end a process end
// the run cleanly; during a PAD append they are noted instead, so that the append is taken back
// before the run ends.
#include <signal.h>
#include <unistd.h>

#include "platform/interrupts.hpp"
#include "platform/terminal.hpp"

namespace replypad {

namespace {

// The signals that end a process by default and that a user, a shell or another program sends
// to end it; not those that report a fault of the program itself (SIGSEGV, SIGABRT...), after
// which no handler can be trusted. Being caught, not ignored, they are back at their defaults in
// the editor once it is started.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

volatile sig_atomic_t g_catching = 0;
volatile sig_atomic_t g_caught = 0;

extern "C" void end_on_signal(int signal_number) {
  if (g_catching) {
    g_caught = signal_number;
    return;
  }
  restore_terminal();
  ::_exit(128 + signal_number);
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  // No SA_RESTART: a read that waits (a pipe, a lock) returns, so the noted signal is seen.
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) ::sigaction(s, &action, nullptr);
  // A closed console or a file-size limit must show up as a failed write, which the PAD layer
  // takes back, not as the process dying halfway through the append: so SIGPIPE stays ignored
  // rather than being one of the ending signals.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

CatchInterrupts::CatchInterrupts() { g_catching = g_catching + 1; }

CatchInterrupts::~CatchInterrupts() { g_catching = g_catching - 1; }

int caught_interrupt() noexcept { return g_caught; }

}  // namespace replypad
