// The command line of a run: host switch, position, profile name, article and PAD paths.
#pragma once

#include <string>
#include <vector>

#include "run/run_state.hpp"

namespace replypad {

// Fills the command-line fields of `state` from `args` (the program name excluded). Any
// argument that is no switch is a path: the article first, then the PAD file (the last wins).
void parse_command_line(const std::vector<std::string>& args, RunState& state);

}  // namespace replypad
