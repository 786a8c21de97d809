// The editor's command line and its launch through the command interpreter.
#include "driver/editor_launch.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "texts/fields.hpp"

namespace replypad {

namespace {

enum class Match {
  command_start,  // the editor command begins with the name, letter case ignored (DOS editors)
  program,        // the command's program, its base name without ".exe", is one of the names
};

// What follows the editor command for the editors known here. {article} and {pad} stand for the
// quoted paths, {line} for the line to open the PAD file at; a [bracketed] text is one argument,
// quoted as the platform's command interpreter wants it.
struct EditorRow {
  Match match;
  std::string_view names;  // blank-separated
  std::string_view arguments;
};

// The first row that matches decides. Editors of today show the PAD file first, at the line, and
// read it as CP932 where they can; each form was tried with the editor itself.
constexpr std::array<EditorRow, 13> kEditors{{
    {Match::command_start, "mifes", "{article} {pad}+{line}"},
    {Match::command_start, "mini", "{article} {pad}+{line}"},
    {Match::command_start, "vz", "{article} {pad} -{line}"},
    {Match::command_start, "se3", "{article} {pad} -j{line}"},
    // --cmd: the setting must be in force before the first file is read.
    {Match::program, "vi vim view vim.basic vim.tiny nvim",
     "--cmd [set fileencodings=cp932] +{line} {pad} {article}"},
    // Emacs shows the last file; +N applies to the file after it. CP932 knows the NEC
    // characters that Emacs's own Shift JIS lacks.
    {Match::program, "emacs",
     "--eval [(setq coding-system-for-read (quote japanese-cp932))] {article} +{line} {pad} "
     "--eval [(setq coding-system-for-read nil)]"},
    {Match::program, "emacsclient", "+{line} {pad} {article}"},
    {Match::program, "micro", "-encoding shift_jis +{line} {pad} {article}"},
    {Match::program, "nano", "+{line} {pad} {article}"},
    {Match::program, "mg", "{article} +{line} {pad}"},
    {Match::program, "joe", "+{line} {pad} {article}"},
    {Match::program, "ne", "+{line} {pad} --read-only {article}"},
    {Match::program, "kak", "+{line} {pad} {article}"},
}};

constexpr std::string_view kPlainArguments = "{article} {pad}";
constexpr std::string_view kPlaceholders[] = {"{pad}", "{article}", "{line}"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The program the command runs: its first word's base name, in lower case, without ".exe".
std::string program_name(std::string_view command) {
  std::size_t begin = 0;
  while (begin < command.size() && is_blank(command[begin])) ++begin;
  std::size_t end = begin;
  while (end < command.size() && !is_blank(command[end])) ++end;
  std::string_view word = command.substr(begin, end - begin);
  const std::size_t slash = word.find_last_of("/\\");
  if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
  std::string name;
  for (char c : word) name.push_back(fold_ascii(c));
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

bool names_hold(std::string_view names, std::string_view name) {
  while (!names.empty()) {
    const std::size_t blank = names.find(' ');
    if (names.substr(0, blank) == name) return true;
    if (blank == std::string_view::npos) break;
    names.remove_prefix(blank + 1);
  }
  return false;
}

const EditorRow* editor_row(std::string_view command) {
  const std::string program = program_name(command);
  for (const EditorRow& row : kEditors) {
    const bool matches = row.match == Match::command_start
                             ? starts_with_ignoring_case(command, row.names)
                             : names_hold(row.names, program);
    if (matches) return &row;
  }
  return nullptr;
}

enum class Brackets { as_written, one_argument };

// `text` with each placeholder replaced; what it holds besides them stays as written, except a
// [bracketed] text in the table's own rows.
std::string fill_in(std::string_view text, const RunState& state, long line, Brackets brackets) {
  std::string filled;
  while (!text.empty()) {
    if (brackets == Brackets::one_argument && text.front() == '[') {
      const std::size_t close = text.find(']');
      filled += quote_argument(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
      continue;
    }
    // A name never reaches the editor as an option: "-S" would have vim run the article.
    if (text.starts_with("{pad}")) {
      filled += quote_argument(argument_path(state.pad_path));
      text.remove_prefix(5);
    } else if (text.starts_with("{article}")) {
      filled += quote_argument(argument_path(state.article_path));
      text.remove_prefix(9);
    } else if (text.starts_with("{line}")) {
      filled += std::to_string(line);
      text.remove_prefix(6);
    } else {
      filled.push_back(text.front());
      text.remove_prefix(1);
    }
  }
  return filled;
}

bool has_placeholder(std::string_view command) {
  for (std::string_view placeholder : kPlaceholders)
    if (command.find(placeholder) != std::string_view::npos) return true;
  return false;
}

}  // namespace

std::string editor_command_line(const RunState& state, PadMode pad_mode) {
  const std::string& command = state.editor_command;
  // Without a PAD: block the template's first lines are not the ones the editor line counts.
  const long line = pad_mode == PadMode::none ? state.first_template_line : state.editor_line;
  if (has_placeholder(command)) return fill_in(command, state, line, Brackets::as_written);

  std::string_view arguments = kPlainArguments;
  if (const EditorRow* row = editor_row(command)) {
    // The DOS editors get their line option only where the template has its PAD: block.
    if (row->match == Match::program || pad_mode != PadMode::none) arguments = row->arguments;
  }
  return command + " " + fill_in(arguments, state, line, Brackets::one_argument);
}

namespace {

// EDIT: first; without it the editor the user has set for every tool.
void choose_editor(Run& run) {
  std::string& command = run.state.editor_command;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (!command.empty()) return;
    if (const std::optional<std::string> value = run.services.environment.get(name))
      command = *value;
  }
}

}  // namespace

Status launch_editor(Run& run) {
  choose_editor(run);
  const RunState& state = run.state;
  // The viewer's console gets its cursor and key line back either way.
  run.console.before_editor();
  if (state.editor_command.empty()) {
    run.services.errors << message_line(msg::no_editor_set(state.pad_path));
    run.console.after_editor();
    return {};
  }
  const Result<int> ended =
      run.services.processes.run_command_line(editor_command_line(state, run.profile.pad_mode));
  run.console.after_editor();
  if (!ended)
    return reworded(ended.error(), msg::editor_not_started(state.editor_command,
                                                           ended.error().message, state.pad_path));
  if (*ended != 0)
    return Error::failure(msg::editor_failed(state.editor_command, *ended, state.pad_path));
  return {};
}

}  // namespace replypad
