// Ctrl-C, Ctrl-\ and termination requests: the terminal is put back before the run ends, and a
// PAD append that they cut short is taken back first.
#pragma once

namespace replypad {

// Installs the handlers: an interrupt restores the terminal and ends the process with 128 + signal.
// Also makes a full pipe or a file-size limit a failed write rather than the end of the process.
void install_interrupt_handlers();

// While one exists, an interrupt does not end the process at once: it is noted, the file calls
// that wait give up within a fraction of a second, and the run ends once it has put the PAD file
// back (see caught_interrupt).
class CatchInterrupts {
 public:
  CatchInterrupts();
  ~CatchInterrupts();
  CatchInterrupts(const CatchInterrupts&) = delete;
  CatchInterrupts& operator=(const CatchInterrupts&) = delete;
};

// The signal noted while interrupts were caught; 0 when there was none.
int caught_interrupt() noexcept;

}  // namespace replypad
