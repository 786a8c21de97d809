// The editor's command line and its launch through the command interpreter.
#include "driver/editor_launch.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "driver/pad_copy.hpp"
#include "pad/pad_lines.hpp"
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
// What an editor can read.
enum class Reads {
  shift_jis,  // CP932, or at least its bytes as they are (the DOS editors)
  utf8,       // UTF-8 only: it gets a UTF-8 copy of the PAD file (see EditorPlan)
};

struct EditorRow {
  Match match;
  std::string_view names;  // blank-separated
  Reads reads;
  std::string_view arguments;
  // With {pad} a UTF-8 copy: the form that reads it as UTF-8 and the article still as CP932.
  // Empty: `arguments` do.
  std::string_view copy_arguments = {};
};

// The first row that matches decides. Editors of today show the PAD file first, at the line, and
// read it as CP932 where they can; each form was tried with the editor itself.
constexpr std::array<EditorRow, 14> kEditors{{
    {Match::command_start, "mifes", Reads::shift_jis, "{article} {pad}+{line}"},
    {Match::command_start, "mini", Reads::shift_jis, "{article} {pad}+{line}"},
    {Match::command_start, "vz", Reads::shift_jis, "{article} {pad} -{line}"},
    {Match::command_start, "se3", Reads::shift_jis, "{article} {pad} -j{line}"},
    // --cmd: the setting must be in force before the first file is read.
    {Match::program, "vi vim view vim.basic vim.tiny nvim", Reads::shift_jis,
     "--cmd [set fileencodings=cp932] +{line} {pad} {article}",
     "--cmd [set fileencodings=utf-8,cp932] +{line} {pad} {article}"},
    // Emacs shows the last file; +N applies to the file after it. CP932 knows the NEC
    // characters that Emacs's own Shift JIS lacks.
    {Match::program, "emacs", Reads::shift_jis,
     "--eval [(setq coding-system-for-read (quote japanese-cp932))] {article} +{line} {pad} "
     "--eval [(setq coding-system-for-read nil)]",
     "--eval [(setq coding-system-for-read (quote japanese-cp932))] {article} "
     "--eval [(setq coding-system-for-read (quote utf-8))] +{line} {pad} "
     "--eval [(setq coding-system-for-read nil)]"},
    {Match::program, "emacsclient", Reads::shift_jis, "+{line} {pad} {article}"},
    {Match::program, "micro", Reads::shift_jis, "-encoding shift_jis +{line} {pad} {article}",
     "+{line} {pad} {article}"},
    // These show Shift JIS as other characters and save what is typed as UTF-8 (nano, kak), drop
    // it (joe), refuse it (ne) or break the line ends (mg).
    {Match::program, "nano", Reads::utf8, "+{line} {pad} {article}"},
    {Match::program, "mg", Reads::utf8, "{article} +{line} {pad}"},
    {Match::program, "joe", Reads::utf8, "+{line} {pad} {article}"},
    {Match::program, "ne", Reads::utf8, "+{line} {pad} --read-only {article}"},
    {Match::program, "kak", Reads::utf8, "+{line} {pad} {article}"},
    // Windows' Notepad opens one file and knows no line to start at.
    {Match::program, "notepad", Reads::shift_jis, "{pad}"},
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

std::string editor_command_line(const RunState& state, PadMode pad_mode, PadForm form) {
  const std::string& command = state.editor_command;
  // Without a PAD: block the template's first lines are not the ones the editor line counts.
  const long line = pad_mode == PadMode::none ? state.first_template_line : state.editor_line;
  if (has_placeholder(command)) return fill_in(command, state, line, Brackets::as_written);

  std::string_view arguments = kPlainArguments;
  if (const EditorRow* row = editor_row(command)) {
    // The DOS editors get their line option only where the template has its PAD: block.
    if (row->match == Match::program || pad_mode != PadMode::none) arguments = row->arguments;
    if (form == PadForm::utf8_copy && !row->copy_arguments.empty()) arguments = row->copy_arguments;
  }
  return command + " " + fill_in(arguments, state, line, Brackets::one_argument);
}

bool wants_utf8_copy(const RunState& state, const TerminalTraits& traits) {
  const EditorRow* row = editor_row(state.editor_command);
  // The DOS editors take the bytes as they are, whatever the setting.
  if (row != nullptr && row->match == Match::command_start) return false;
  switch (state.utf8_copy) {
    case Utf8Copy::on:
      return true;
    case Utf8Copy::off:
      return false;
    case Utf8Copy::automatic:
      break;
  }
  // Only where the user reads the editor in UTF-8: through a pipe the bytes stay as they are.
  return row != nullptr && row->reads == Reads::utf8 && traits.interactive &&
         equal_ignoring_case(traits.charset, "UTF-8");
}

namespace {

// "lines 12, 13, 15", the first few of them; nothing for none.
Message listed(const std::vector<long>& lines) {
  constexpr std::size_t kListed = 8;
  if (lines.empty()) return {};
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kListed; ++i)
    text += (i > 0 ? ", " : "") + std::to_string(lines[i]);
  if (lines.size() > kListed) text += ", ...";
  return msg::line_numbers(lines.size(), text);
}

// What the editor left from the template's first line on: one warning when the host could not
// take it. A file that cannot be read now says nothing; the edit itself went well.
void check_lines_for_the_host(Run& run) {
  const RunState& state = run.state;
  Result<std::unique_ptr<ByteSource>> source = run.services.files.open_for_reading(state.pad_path);
  if (!source) return;
  const Result<LineFaults> faults = find_line_faults(**source, state.first_template_line);
  if (!faults || faults->empty()) return;
  run.notices.push_back(
      msg::lines_not_for_the_host(state.pad_path, listed(faults->utf8), listed(faults->lone_lf)));
}

}  // namespace

void choose_editor(Run& run) {
  std::string& command = run.state.editor_command;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (!command.empty()) return;
    if (const std::optional<std::string> value = run.services.environment.get(name))
      command = *value;
  }
}

Status launch_editor(Run& run) {
  const RunState& state = run.state;
  // The viewer's console gets its cursor and key line back either way.
  run.console.before_editor();
  if (state.editor_command.empty()) {
    run.services.errors << message_line(msg::no_editor_set(state.pad_path));
    run.console.after_editor();
    return {};
  }
  std::optional<PadCopy> copy;
  if (wants_utf8_copy(state, run.services.terminal.traits())) copy = make_pad_copy(run);
  RunState shown = state;
  if (copy) shown.pad_path = copy->path;
  const Result<int> ended = run.services.processes.run_command_line(editor_command_line(
      shown, run.profile.pad_mode, copy ? PadForm::utf8_copy : PadForm::shift_jis));
  run.console.after_editor();
  if (!ended || *ended != 0) {
    if (copy) keep_pad_copy_if_changed(run, *copy);
    if (!ended)
      return reworded(
          ended.error(),
          msg::editor_not_started(state.editor_command, ended.error().message, state.pad_path));
    return Error::failure(msg::editor_failed(state.editor_command, *ended, state.pad_path));
  }
  if (copy)
    if (const Status back = put_pad_copy_back(run, *copy); !back) return back;
  check_lines_for_the_host(run);
  return {};
}

}  // namespace replypad
