// Signals on POSIX: Ctrl-C and termination end the run cleanly, never in the middle of an append.
#include <signal.h>
#include <unistd.h>

#include "platform/interrupts.hpp"
#include "platform/terminal.hpp"

namespace replypad {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void end_on_signal(int signal_number) {
  restore_terminal();
  ::_exit(128 + signal_number);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) ::sigaction(s, &action, nullptr);
  // A closed console or a file-size limit must show up as a failed write, which the PAD layer
  // takes back, not as the process dying halfway through the append.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

// Guards may nest; only the last one to go lets the waiting interrupts through.
namespace {
int g_defer_depth = 0;
}  // namespace

DeferInterrupts::DeferInterrupts() {
  if (g_defer_depth++ > 0) return;
  const sigset_t set = ending_signals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

DeferInterrupts::~DeferInterrupts() {
  if (--g_defer_depth > 0) return;
  const sigset_t set = ending_signals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace replypad
