// Starting the user's editor on the article and the PAD file, at the new template's line.
#pragma once

#include <string>

#include "platform/terminal.hpp"
#include "records/host_profile.hpp"
#include "records/run_state.hpp"
#include "run/context.hpp"

namespace replypad {

// The shell command line: the user's editor command as written, the two paths quoted so that
// no file name can run a command, in the form the editor takes to open the PAD file at the
// template's line. A command with {pad}, {article} or {line} gets them filled in instead.
enum class PadForm {
  shift_jis,  // the PAD file itself
  utf8_copy,  // {pad} is a UTF-8 copy of it: an editor that can be told reads it as UTF-8
};

std::string editor_command_line(const RunState& state, PadMode pad_mode,
                                PadForm form = PadForm::shift_jis);

// Whether the editor gets a UTF-8 copy of the PAD file rather than the file itself: as
// EDITUTF8: says, else for an editor that cannot read Shift JIS on a terminal that shows UTF-8;
// never for the DOS editors.
bool wants_utf8_copy(const RunState& state, const TerminalTraits& traits);

// Sets state.editor_command, when EDIT: gave none, to the editor the user has set for every
// tool (VISUAL, else EDITOR).
void choose_editor(Run& run);

// Runs the editor (state.editor_command, see choose_editor) and waits, with the cursor shown; says
// on standard error when there is none. An editor that could not be started, or that ended with a
// status other than 0, is an error: the user must know that the template went unedited.
Status launch_editor(Run& run);

}  // namespace replypad
