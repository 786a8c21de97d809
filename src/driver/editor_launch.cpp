// The editor's command line and its launch through the command interpreter.
#include "driver/editor_launch.hpp"

#include <array>

#include "texts/fields.hpp"

namespace replypad {

namespace {

struct LineOption {
  std::string_view editor_prefix;  // compared without regard to letter case
  std::string_view before_number;  // written right after the PAD path
};

// The first row whose prefix the editor command starts with decides.
constexpr std::array<LineOption, 4> kLineOptions{{
    {"mifes", "+"},
    {"mini", "+"},
    {"vz", " -"},
    {"se3", " -j"},
}};

}  // namespace

std::string editor_command_line(const RunState& state, PadMode pad_mode) {
  std::string line = state.editor_command + " " + quote_argument(state.article_path) + " " +
                     quote_argument(state.pad_path);
  if (pad_mode == PadMode::none) return line;
  for (const LineOption& option : kLineOptions) {
    if (starts_with_ignoring_case(state.editor_command, option.editor_prefix)) {
      line += std::string(option.before_number) + state.editor_line_text;
      break;
    }
  }
  return line;
}

void launch_editor(Run& run) {
  run.console.before_editor();
  // Without an editor command there is nothing to start; the console is left as after an editor.
  if (!run.state.editor_command.empty())
    run.services.processes.run_command_line(editor_command_line(run.state, run.profile.pad_mode));
  run.console.after_editor();
}

}  // namespace replypad
