// The command line of a run: host switch, position, profile name, article and PAD paths.
#pragma once

#include <string>
#include <vector>

#include "run/run_state.hpp"

namespace replypad {

// Fills the command-line fields of `state` from `args` (the program name excluded). Any
// argument that is no switch is a path: the article first, then the PAD file (the last wins).
void parse_command_line(const std::vector<std::string>& args, RunState& state);

// What the command line asks for before any of that: the usage text or the version alone.
enum class CommandLineRequest { run, help, version, recover };
CommandLineRequest command_line_request(const std::vector<std::string>& args);

// The usage text for --help.
std::string usage_text();
// The one-line form of it, shown with a usage error.
std::string usage_line();

// What a run cannot do without: empty when the article and the PAD file are both named, else
// the error line that says which is missing.
std::string missing_arguments(const RunState& state);

}  // namespace replypad
