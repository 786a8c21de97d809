// Ctrl-C and termination requests: the terminal is put back before the run ends, and the PAD
// append is never cut in the middle.
#pragma once

namespace replypad {

inline constexpr int kInterruptedStatus = 130;

// Installs the handlers: an interrupt restores the terminal and ends the process with 128 + signal.
// Also makes a full pipe or a file-size limit a failed write rather than the end of the process.
void install_interrupt_handlers();

// While one exists, interrupts wait; they take effect when the last guard goes away.
class DeferInterrupts {
 public:
  DeferInterrupts();
  ~DeferInterrupts();
  DeferInterrupts(const DeferInterrupts&) = delete;
  DeferInterrupts& operator=(const DeferInterrupts&) = delete;
};

}  // namespace replypad
