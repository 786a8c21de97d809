// Signals on POSIX: Ctrl-C and termination end the run cleanly; during a PAD append they are
// noted instead, so that the append is taken back before the run ends.
#include <signal.h>
#include <unistd.h>

#include "platform/interrupts.hpp"
#include "platform/terminal.hpp"

namespace replypad {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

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
  // takes back, not as the process dying halfway through the append.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

CatchInterrupts::CatchInterrupts() { g_catching = g_catching + 1; }

CatchInterrupts::~CatchInterrupts() { g_catching = g_catching - 1; }

int caught_interrupt() noexcept { return g_caught; }

}  // namespace replypad
