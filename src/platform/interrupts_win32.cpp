// Console control events on Windows: Ctrl-C, Ctrl-Break and closing the window end the run
// cleanly; during a PAD append they are noted instead, so that the append is taken back first.
#include <windows.h>

#include <atomic>

#include "platform/interrupts.hpp"
#include "platform/terminal.hpp"

namespace replypad {

namespace {

// The handler runs on a thread of its own that the system starts for each event.
std::atomic<int> g_catching{0};
std::atomic<int> g_caught{0};

// Windows ends a process about five seconds after a close event, whatever the handler does.
constexpr DWORD kCloseWaitMs = 4000;
constexpr DWORD kCloseStepMs = 10;

// The number the run ends with 128 + of: Ctrl-C as SIGINT (130), the others as a hang-up (129).
int event_number(DWORD event) { return event == CTRL_C_EVENT ? 2 : 1; }

BOOL WINAPI on_console_event(DWORD event) {
  const int number = event_number(event);
  if (g_catching.load() > 0) {
    g_caught.store(number);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // Closing the window, logging off, shutting down: the process is ended once this returns,
    // so the run gets the time to put the PAD file back first.
    for (DWORD waited = 0; g_catching.load() > 0 && waited < kCloseWaitMs; waited += kCloseStepMs)
      Sleep(kCloseStepMs);
  }
  restore_terminal();
  // The analogue of _exit: no destructors or runtime clean-up on this thread while the main
  // thread may be anywhere.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + number));
  return TRUE;
}

}  // namespace

void install_interrupt_handlers() {
  SetConsoleCtrlHandler(on_console_event, TRUE);
  // A drive without its medium must fail the open, not wait for someone to answer a dialog box.
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, nullptr);
}

CatchInterrupts::CatchInterrupts() { g_catching.fetch_add(1); }

CatchInterrupts::~CatchInterrupts() { g_catching.fetch_sub(1); }

int caught_interrupt() noexcept { return g_caught.load(); }

}  // namespace replypad
