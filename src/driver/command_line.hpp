// The command line of a run: host switch, position, profile name, article and PAD paths.
#pragma once

#include <string>
#include <vector>

#include "records/run_state.hpp"
#include "texts/messages.hpp"
#include "writers/hosts.hpp"

namespace replypad {

// Fills the command-line fields of `state` from `args` (the program name excluded) and returns
// the host of the last host switch, null when there is none. Any argument that is no switch is a
// path: the article first, then the PAD file (the last wins).
const Host* parse_command_line(const std::vector<std::string>& args, RunState& state);

// What the command line asks for before any of that: the usage text or the version alone, the
// recovery of a PAD file, a run that changes nothing (--dry-run, then a run's arguments), or the
// check of the control files (--check, then a host switch and -c).
enum class CommandLineRequest { run, help, version, recover, dry_run, check };
CommandLineRequest command_line_request(const std::vector<std::string>& args);

// The usage text for --help.
Message usage_text();
// The one-line form of it, shown with a usage error.
Message usage_line();

// What a run cannot do without: nothing when the article and the PAD file are both named, else
// the error that says which is missing.
Status check_arguments(const RunState& state);

}  // namespace replypad
