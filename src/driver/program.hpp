// The program as main() starts it: the system's services around one run.
#pragma once

#include "platform/clock.hpp"

namespace replypad {

// Installs the signal handlers, makes the system's services with `clock` for the date and time,
// and runs the command line; the exit status.
int run_program(int argc, char** argv, Clock& clock);

}  // namespace replypad
