// Starting the user's editor on the article and the PAD file, at the new template's line.
#pragma once

#include <string>

#include "run/context.hpp"

namespace replypad {

// The shell command line: the user's editor command as written, the two paths quoted so that
// no file name can run a command, and the line option of the editors that have one.
std::string editor_command_line(const RunState& state, PadMode pad_mode);

// Shows the function-key line and the cursor, runs the editor and waits, hides them again.
void launch_editor(Run& run);

}  // namespace replypad
