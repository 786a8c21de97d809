// The editor's command line and its launch through the command interpreter.
#include "driver/editor_launch.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "driver/pad_copy.hpp"
#include "pad/pad_lines.hpp"
#include "platform/environment.hpp"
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
constexpr std::array<EditorRow, 17> kEditors{{
    {Match::command_start, "mifes", Reads::shift_jis, "{article} {pad}+{line}"},
    {Match::command_start, "mini", Reads::shift_jis, "{article} {pad}+{line}"},
    {Match::command_start, "vz", Reads::shift_jis, "{article} {pad} -{line}"},
    {Match::command_start, "se3", Reads::shift_jis, "{article} {pad} -j{line}"},
    // --cmd: the setting must be in force before the first file is read.
    {Match::program, "vi vim view vim.basic vim.tiny vim.nox vim.gtk3 rvim nvim", Reads::shift_jis,
     "--cmd [set fileencodings=cp932] +{line} {pad} {article}",
     "--cmd [set fileencodings=utf-8,cp932] +{line} {pad} {article}"},
    // -f: without it gvim leaves for the background at once, and the run would end unedited.
    {Match::program, "gvim rgvim", Reads::shift_jis,
     "-f --cmd [set fileencodings=cp932] +{line} {pad} {article}",
     "-f --cmd [set fileencodings=utf-8,cp932] +{line} {pad} {article}"},
    // nvi in a UTF-8 locale truncates a Shift JIS file it saves, and told another
    // fileencoding it crashes on the first character typed that is not ASCII.
    {Match::program, "nvi nex nview", Reads::utf8, "+{line} {pad} {article}"},
    // sensible-editor's first run starts the editor the user picks from select-editor's list:
    // every one of them takes this form, and a UTF-8 copy keeps the PAD file from those that
    // cannot read Shift JIS (nvi among them).
    {Match::program, "select-editor", Reads::utf8, "+{line} {pad} {article}"},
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

std::string_view first_word(std::string_view command) {
  std::size_t begin = 0;
  while (begin < command.size() && is_blank(command[begin])) ++begin;
  // A program path in double quotes ("C:\Program Files\Vim\vim.exe") is one word, unquoted.
  if (begin < command.size() && command[begin] == '"') {
    const std::size_t close = command.find('"', begin + 1);
    if (close != std::string_view::npos) return command.substr(begin + 1, close - begin - 1);
  }
  std::size_t end = begin;
  while (end < command.size() && !is_blank(command[end])) ++end;
  return command.substr(begin, end - begin);
}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The program the command runs: its first word's base name, in lower case, without ".exe".
std::string program_name(std::string_view command) {
  std::string name;
  for (char c : base_name(first_word(command))) name.push_back(fold_ascii(c));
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

const EditorRow* editor_row(const RunState& state) {
  const std::string& command = state.editor_command;
  const std::string program =
      state.editor_program.empty() ? program_name(command) : state.editor_program;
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
  if (const EditorRow* row = editor_row(state)) {
    // The DOS editors get their line option only where the template has its PAD: block.
    if (row->match == Match::program || pad_mode != PadMode::none) arguments = row->arguments;
    if (form == PadForm::utf8_copy && !row->copy_arguments.empty()) arguments = row->copy_arguments;
  }
  return command + " " + fill_in(arguments, state, line, Brackets::one_argument);
}

bool wants_utf8_copy(const RunState& state, const TerminalTraits& traits) {
  const EditorRow* row = editor_row(state);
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
  // A file the editor left as the append did is checked from the template on: its earlier
  // lines are as they were counted.
  long source_line = 1;
  if (run.pad_after_append && run.services.files.stamp(state.pad_path) == run.pad_after_append) {
    if (!(*source)->skip(run.template_offset)) return;
    source_line = state.first_template_line;
  }
  const Result<LineFaults> faults =
      find_line_faults(**source, state.first_template_line, source_line);
  if (!faults || faults->empty()) return;
  run.notices.push_back(
      msg::lines_not_for_the_host(state.pad_path, listed(faults->utf8), listed(faults->lone_lf)));
}

// Debian's names for whichever editor the system administrator chose (its alternatives, links
// to the real program), and the script that picks one for the user.
constexpr std::string_view kLinkedNames = "editor vi view ex";
constexpr std::string_view kSensibleEditor = "sensible-editor";
// With no editor set: the first of these on PATH, as Debian's policy asks of every program.
constexpr std::string_view kFallbacks[] = {kSensibleEditor, "editor", "vi"};
// What sensible-editor runs when the editor it chose is not there.
constexpr std::string_view kLastResorts[] = {"nano", "nano-tiny", "vi"};
constexpr std::size_t kSelectedEditorMax = 4096;  // select-editor writes a comment and one line

// Where the shell finds the program of `word`: as written when it names a directory, else along
// PATH. Empty when it is not there.
std::string program_path(Run& run, std::string_view word) {
  const std::string directory = directory_of(word);
  const std::string name(word.substr(directory.size()));
  if (name.empty()) return {};
  if (!directory.empty()) return run.services.files.find_executable(name, {directory});
  const std::optional<std::string> path = run.services.environment.get("PATH");
  return run.services.files.find_executable(name, split_search_path(path.value_or("")));
}

std::optional<std::string> nonempty_variable(Run& run, const char* name) {
  std::optional<std::string> value = run.services.environment.get(name);
  if (value && value->empty()) value.reset();
  return value;
}

// What ~/.selected_editor, the file select-editor writes and sensible-editor reads as shell
// commands, selects: the value of its last SELECTED_EDITOR= line, empty for none. Nothing when
// there is no such file to read.
std::optional<std::string> selected_editor_file(Run& run, const std::string& home) {
  Result<std::unique_ptr<ByteSource>> source =
      run.services.files.open_regular_file(directory_prefix(home) + ".selected_editor");
  if (!source) return std::nullopt;
  std::string text(kSelectedEditorMax, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const Result<std::size_t> n = (*source)->read(text.data() + got, text.size() - got);
    if (!n || *n == 0) break;
    got += *n;
  }
  text.resize(got);
  std::string selected;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.starts_with("export ")) line.remove_prefix(7);
    if (!line.starts_with("SELECTED_EDITOR=")) continue;
    line.remove_prefix(16);
    if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
      const std::size_t close = line.find(line.front(), 1);
      selected = line.substr(1, close == std::string_view::npos ? close : close - 1);
    } else {
      selected = line.substr(0, line.find_first_of(" \t\r;#"));
    }
  }
  return selected;
}

// The command Debian's sensible-editor starts: VISUAL, EDITOR, SELECTED_EDITOR (from
// ~/.selected_editor, else the environment), else editor; the first of nano, nano-tiny and vi
// when that one is not there. A value naming sensible-editor itself is passed over, as it does.
// With a home but nothing selected it first has select-editor ask the user: "select-editor".
std::string sensible_editor_choice(Run& run) {
  const auto usable = [](const std::optional<std::string>& value) {
    return value && !value->empty() && program_name(*value) != kSensibleEditor;
  };
  std::string chosen = "editor";
  if (const std::optional<std::string> visual = nonempty_variable(run, "VISUAL"); usable(visual)) {
    chosen = *visual;
  } else if (const std::optional<std::string> editor = nonempty_variable(run, "EDITOR");
             usable(editor)) {
    chosen = *editor;
  } else {
    std::optional<std::string> selected = nonempty_variable(run, "SELECTED_EDITOR");
    if (const std::optional<std::string> home = nonempty_variable(run, "HOME")) {
      const std::optional<std::string> from_file = selected_editor_file(run, *home);
      if (from_file && !from_file->empty()) selected = from_file;
      if (!from_file && !selected && !program_path(run, "select-editor").empty())
        return "select-editor";
    }
    if (usable(selected)) chosen = *selected;
  }
  if (!program_path(run, first_word(chosen)).empty()) return chosen;
  for (std::string_view last : kLastResorts)
    if (!program_path(run, last).empty()) return std::string(last);
  return chosen;
}

// The name of the program that `command` starts, as it chooses the row: for Debian's linked names
// the name of the file their links end at, for sensible-editor that of the editor it starts.
std::string row_program(Run& run, std::string_view command, bool in_sensible_editor = false) {
  const std::string_view word = first_word(command);
  const std::string written = program_name(word);
  if (written == kSensibleEditor && !in_sensible_editor)
    return row_program(run, sensible_editor_choice(run), true);
  if (!names_hold(kLinkedNames, written)) return written;
  const std::string found = program_path(run, word);
  if (found.empty()) return written;
  const Result<std::string> real = run.services.files.canonical_path(found);
  // No link renamed it (or none at all, as on Windows): the name as written chooses.
  if (!real || base_name(*real) == base_name(found)) return written;
  return program_name(base_name(*real));
}

}  // namespace

void choose_editor(Run& run) {
  std::string& command = run.state.editor_command;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (!command.empty()) break;
    if (const std::optional<std::string> value = run.services.environment.get(name))
      command = *value;
  }
  // The editors of last resort work on a terminal only: through a pipe nobody could use them.
  if (command.empty() && run.services.terminal.traits().interactive) {
    for (std::string_view fallback : kFallbacks) {
      if (!program_path(run, fallback).empty()) {
        command = fallback;
        break;
      }
    }
  }
  run.state.editor_program = command.empty() ? std::string() : row_program(run, command);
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
