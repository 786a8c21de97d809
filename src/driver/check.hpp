// replypad --check: the control files a run would read, what each of their lines sets, and every
// line it passes over, with why.
#pragma once

#include <string>
#include <vector>

#include "run/context.hpp"

namespace replypad {

// Checks the control files as a run with `args` (a host switch and -c, the --check itself left
// out) would read them, and writes what it found to the terminal: on a terminal in its character
// set, through a pipe the files' own bytes. The exit status: 0 when no line is passed over and
// nothing stops a run, 1 otherwise, 2 for an argument it does not take.
int check_control_files(const std::vector<std::string>& args, Services& services);

}  // namespace replypad
