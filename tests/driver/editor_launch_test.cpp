// Tests of the editor's command line and of its launch between the console mode changes.
#include "driver/editor_launch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fakes.hpp"
#include "support/platform_paths.hpp"

namespace replypad {
namespace {

// The expected command lines are written as /bin/sh gets them. cmd gets the same words in
// double quotes: for the names and words here, which hold no quote of their own, each ' is a ".
std::string as_run(std::string line) {
#ifdef _WIN32
  std::replace(line.begin(), line.end(), '\'', '"');
#endif
  return line;
}

std::vector<std::string> as_run(std::vector<std::string> lines) {
  for (std::string& line : lines) line = as_run(line);
  return lines;
}

RunState state_for(const std::string& editor) {
  RunState state;
  state.editor_command = editor;
  state.article_path = "ART.TXT";
  state.pad_path = "NIF.PAD";
  state.first_template_line = 36;
  state.editor_line = 42;
  return state;
}

TEST(EditorLaunch, LineOptionByEditor) {
  const struct {
    const char* editor;
    PadMode mode;
    const char* expected;
  } cases[] = {
      {"mifes", PadMode::on, "mifes 'ART.TXT' 'NIF.PAD'+42"},
      {"mifes -x", PadMode::on, "mifes -x 'ART.TXT' 'NIF.PAD'+42"},
      {"MIFES", PadMode::erkmac, "MIFES 'ART.TXT' 'NIF.PAD'+42"},
      {"mini", PadMode::on, "mini 'ART.TXT' 'NIF.PAD'+42"},
      {"MINIEDIT", PadMode::on, "MINIEDIT 'ART.TXT' 'NIF.PAD'+42"},
      {"vz", PadMode::on, "vz 'ART.TXT' 'NIF.PAD' -42"},
      {"vzed", PadMode::erkmac, "vzed 'ART.TXT' 'NIF.PAD' -42"},
      {"Se3", PadMode::on, "Se3 'ART.TXT' 'NIF.PAD' -j42"},
      {"C:\\BIN\\VZ", PadMode::on, "C:\\BIN\\VZ 'ART.TXT' 'NIF.PAD'"},
      {"note", PadMode::on, "note 'ART.TXT' 'NIF.PAD'"},
      {"m", PadMode::on, "m 'ART.TXT' 'NIF.PAD'"},
      {"mifes", PadMode::none, "mifes 'ART.TXT' 'NIF.PAD'"},
      {"vz", PadMode::none, "vz 'ART.TXT' 'NIF.PAD'"},
      {"se3", PadMode::none, "se3 'ART.TXT' 'NIF.PAD'"},
      // Editors of today: the PAD file first, at the line, read as CP932 where they can.
      {"vim", PadMode::on, "vim --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"/usr/bin/NVim -u NONE", PadMode::on,
       "/usr/bin/NVim -u NONE --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"vim.exe", PadMode::on, "vim.exe --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"vim.gtk3", PadMode::on, "vim.gtk3 --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"rvim", PadMode::on, "rvim --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"gvim", PadMode::on, "gvim -f --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      {"nvi", PadMode::on, "nvi +42 'NIF.PAD' 'ART.TXT'"},
      {"emacs -nw", PadMode::on,
       "emacs -nw --eval '(setq coding-system-for-read (quote japanese-cp932))' 'ART.TXT' +42 "
       "'NIF.PAD' --eval '(setq coding-system-for-read nil)'"},
      {"emacsclient -t", PadMode::on, "emacsclient -t +42 'NIF.PAD' 'ART.TXT'"},
      {"micro", PadMode::on, "micro -encoding shift_jis +42 'NIF.PAD' 'ART.TXT'"},
      {"nano", PadMode::on, "nano +42 'NIF.PAD' 'ART.TXT'"},
      {"mg", PadMode::on, "mg 'ART.TXT' +42 'NIF.PAD'"},
      {"joe", PadMode::on, "joe +42 'NIF.PAD' 'ART.TXT'"},
      {"ne", PadMode::on, "ne +42 'NIF.PAD' --read-only 'ART.TXT'"},
      {"kak", PadMode::on, "kak +42 'NIF.PAD' 'ART.TXT'"},
      // Without a PAD: block they open the PAD file where the template begins.
      {"nano", PadMode::none, "nano +36 'NIF.PAD' 'ART.TXT'"},
      // Only the program's own name counts, not a word that merely begins with it.
      {"nanook", PadMode::on, "nanook 'ART.TXT' 'NIF.PAD'"},
      {"env vim", PadMode::on, "env vim 'ART.TXT' 'NIF.PAD'"},
      // A program path in double quotes is the program it names.
      {"\"/opt/my editors/nano\" -R", PadMode::on,
       "\"/opt/my editors/nano\" -R +42 'NIF.PAD' 'ART.TXT'"},
      // Placeholders: the command as written, filled in, nothing appended.
      {"code -g {pad}:{line} {article}", PadMode::on, "code -g 'NIF.PAD':42 'ART.TXT'"},
      {"ed {pad}", PadMode::none, "ed 'NIF.PAD'"},
      {"x {line}{line} {nope}", PadMode::on, "x 4242 {nope}"},
#ifdef _WIN32
      // Notepad takes one file and no line: the PAD file alone, by any spelling of its name.
      {"notepad", PadMode::on, "notepad 'NIF.PAD'"},
      {"C:\\Windows\\System32\\NOTEPAD.EXE", PadMode::none,
       "C:\\Windows\\System32\\NOTEPAD.EXE 'NIF.PAD'"},
      {"notepad.exe", PadMode::erkmac, "notepad.exe 'NIF.PAD'"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    EXPECT_EQ(editor_command_line(state_for(c.editor), c.mode), as_run(c.expected));
  }
}

#ifdef _WIN32
TEST(EditorLaunch, PathsAreQuotedForCmd) {
  const struct {
    const char* article;
    const char* pad;
    const char* expected;
  } cases[] = {
      // Between double quotes cmd takes blanks, (, ), &, ^, ; and ' as they are.
      {"C:\\my docs\\it's (a)&b^c;d.txt", "NIF.PAD",
       "vz \"C:\\my docs\\it's (a)&b^c;d.txt\" \"NIF.PAD\" -42"},
      // A backslash that ends a name is doubled, or the editor's C runtime would read the
      // closing quote as a quote character inside the word.
      {"ART.TXT", "C:\\server\\pads\\", "vz \"ART.TXT\" \"C:\\server\\pads\\\\\" -42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    RunState state = state_for("vz");
    state.article_path = c.article;
    state.pad_path = c.pad;
    EXPECT_EQ(editor_command_line(state, PadMode::on), c.expected);
  }
}
#else
TEST(EditorLaunch, PathsAreQuotedForTheShell) {
  RunState state = state_for("vz");
  state.article_path = "/tmp/it's $HOME;rm x";
  state.pad_path = "/a b/'P'.PAD";
  EXPECT_EQ(editor_command_line(state, PadMode::on),
            "vz '/tmp/it'\\''s $HOME;rm x' '/a b/'\\''P'\\''.PAD' -42");
}
#endif

// Records each command line with what the console had been sent when it ran.
class SnapshotRunner : public ProcessRunner {
 public:
  explicit SnapshotRunner(testing::FakeTerminal& terminal) : terminal_(terminal) {}
  Result<int> run_command_line(const std::string& command_line) override {
    runs.push_back({command_line, terminal_.output});
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> runs;

 private:
  testing::FakeTerminal& terminal_;
};

TEST(EditorLaunch, LaunchShowsTheConsoleLinesAroundTheEditor) {
  const std::string show = "\x1b[>1l\x1b[>5l";
  const std::string hide = "\x1b[>1h\x1b[>5h";
  using Runs = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* editor;
    PadMode mode;
    Runs runs;
  } cases[] = {
      {"mifes", PadMode::on, {{"mifes 'ART.TXT' 'NIF.PAD'+42", show}}},
      {"mifes", PadMode::none, {{"mifes 'ART.TXT' 'NIF.PAD'", show}}},
      {"", PadMode::on, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    testing::FakeRun fake;
    SnapshotRunner runner(fake.terminal);
    Services services{fake.terminal, fake.files, fake.clock, fake.environment, runner, fake.errors};
    replypad::Run launched(services);
    launched.state = state_for(c.editor);
    launched.profile.pad_mode = c.mode;
    EXPECT_TRUE(launch_editor(launched));
    Runs expected = c.runs;
    for (auto& [command_line, console] : expected) command_line = as_run(command_line);
    EXPECT_EQ(runner.runs, expected);
    EXPECT_EQ(fake.terminal.output, show + hide);
  }
}

TEST(EditorLaunch, EditThenVisualThenEditor) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    const char* name;
    const char* edit;
    Environment environment;
    std::vector<std::string> commands;
    std::string errors;
  } cases[] = {
      {"EDIT: wins",
       "vz",
       {{"VISUAL", "vim"}, {"EDITOR", "nano"}},
       {"vz 'ART.TXT' 'NIF.PAD' -42"},
       ""},
      {"VISUAL", "", {{"VISUAL", "nano"}, {"EDITOR", "vim"}}, {"nano +42 'NIF.PAD' 'ART.TXT'"}, ""},
      {"empty VISUAL",
       "",
       {{"VISUAL", ""}, {"EDITOR", "nano -R"}},
       {"nano -R +42 'NIF.PAD' 'ART.TXT'"},
       ""},
      {"EDITOR", "", {{"EDITOR", "my-editor"}}, {"my-editor 'ART.TXT' 'NIF.PAD'"}, ""},
      {"none",
       "",
       {},
       {},
       "replypad: no editor is set (EDIT:, VISUAL, EDITOR); the template is in "
       "'NIF.PAD'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeRun fake;
    fake.environment.values = c.environment;
    fake.run.state = state_for(c.edit);
    fake.run.profile.pad_mode = PadMode::on;
    choose_editor(fake.run);
    EXPECT_TRUE(launch_editor(fake.run));
    EXPECT_EQ(fake.processes.commands, as_run(c.commands));
    EXPECT_EQ(fake.errors.text, c.errors);
  }
}

// `text` with each absolute path in it (a word that begins with "/") made native.
std::string native_paths(std::string_view text) {
  std::string native;
  while (!text.empty()) {
    const bool starts_word =
        native.empty() || std::string_view(" \"'=\n").find(native.back()) != std::string_view::npos;
    if (text.front() != '/' || !starts_word) {
      native.push_back(text.front());
      text.remove_prefix(1);
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \"'\n"), text.size());
    native += testing::native_path(text.substr(0, end));
    text.remove_prefix(end);
  }
  return native;
}

// A system as Debian lays it out: the programs on PATH, the alternatives' links to the real
// ones, the user's ~/.selected_editor.
struct EditorSystem {
  std::vector<const char*> programs;         // executables, by POSIX path
  std::map<std::string, std::string> links;  // a program's path to the one its links end at
  const char* selected_editor = nullptr;     // ~/.selected_editor
};

TEST(EditorLaunch, FallbackEditorsAndLinksFollowedToTheRealProgram) {
  using Environment = std::map<std::string, std::string>;
  const std::string vim_form = "--cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'";
  const std::string line_first = "+42 'NIF.PAD' 'ART.TXT'";  // nvi's, nano's
  const EditorSystem debian{
      {"/usr/bin/sensible-editor", "/usr/bin/editor", "/usr/bin/vi", "/usr/bin/ex", "/usr/bin/view",
       "/usr/bin/nvi", "/usr/bin/nano", "/usr/bin/gvim"},
      {{"/usr/bin/editor", "/usr/bin/nvi"},
       {"/usr/bin/vi", "/usr/bin/nvi"},
       {"/usr/bin/ex", "/usr/bin/vim.basic"},
       {"/usr/bin/view", "/usr/bin/nview"},
       {"/usr/bin/gvim", "/usr/bin/vim.gtk3"}}};
  const struct {
    const char* name;
    const char* edit;
    Environment environment;
    EditorSystem system;
    std::string command;  // empty: none may run
    bool terminal = true;
  } cases[] = {
      // Nothing set: sensible-editor, editor, vi, the first on PATH.
      {"sensible-editor first", "", {}, debian, "sensible-editor " + line_first},
      {"empty VISUAL and EDITOR are unset",
       "",
       {{"VISUAL", ""}, {"EDITOR", ""}},
       debian,
       "sensible-editor " + line_first},
      {"then editor",
       "",
       {},
       {{"/usr/bin/editor", "/usr/bin/vim.basic"}, {{"/usr/bin/editor", "/usr/bin/vim.basic"}}},
       "editor " + vim_form},
      {"then vi", "", {}, {{"/usr/bin/vi", "/usr/bin/nvi"}, debian.links}, "vi " + line_first},
      {"the first directory of PATH that has one",
       "",
       {},
       {{"/home/u/bin/vi", "/usr/bin/vi"}, debian.links},
       "vi " + vim_form},
      {"none on PATH", "", {}, {{"/usr/bin/nvi", "/usr/bin/nano"}, {}}, ""},
      {"not on a terminal", "", {}, debian, "", false},
      // The editor of the alternatives, on PATH or named by its path, chooses the row.
      {"vi is nvi", "vi", {}, debian, "vi " + line_first},
      {"vi named by its path", "/usr/bin/vi", {}, debian, "/usr/bin/vi " + line_first},
      {"vi is vim",
       "vi",
       {},
       {{"/usr/bin/vi"}, {{"/usr/bin/vi", "/usr/bin/vim.basic"}}},
       "vi " + vim_form},
      {"vi not found", "vi", {}, {}, "vi " + vim_form},
      {"ex is vim", "ex", {}, debian, "ex " + vim_form},
      {"view is nvi", "view", {}, debian, "view " + line_first},
      {"editor is vim with options of its own",
       "editor -u NONE",
       {},
       {{"/usr/bin/editor"}, {{"/usr/bin/editor", "/usr/bin/vim.nox"}}},
       "editor -u NONE " + vim_form},
      {"editor is no editor known here",
       "editor",
       {},
       {{"/usr/bin/editor"}, {{"/usr/bin/editor", "/usr/bin/ed"}}},
       "editor 'ART.TXT' 'NIF.PAD'"},
      // Only Debian's own names are followed: gvim is vim.gtk3, which would fork without -f.
      {"gvim keeps its row",
       "gvim",
       {},
       debian,
       "gvim -f --cmd 'set fileencodings=cp932' +42 'NIF.PAD' 'ART.TXT'"},
      // sensible-editor starts VISUAL, EDITOR, SELECTED_EDITOR, else editor; the row is theirs.
      {"sensible-editor runs VISUAL",
       "sensible-editor",
       {{"VISUAL", "mg"}},
       {{"/usr/bin/sensible-editor", "/usr/bin/mg"}, {}},
       "sensible-editor 'ART.TXT' +42 'NIF.PAD'"},
      {"sensible-editor runs editor",
       "sensible-editor",
       {},
       debian,
       "sensible-editor " + line_first},
      {"sensible-editor runs the selected editor",
       "",
       {{"HOME", "/home/u"}},
       {debian.programs, debian.links,
        "# Generated by /usr/bin/select-editor\nSELECTED_EDITOR=\"/usr/bin/vi\"\n"},
       "sensible-editor " + line_first},
      {"the last selection counts, in any quotes",
       "",
       {{"HOME", "/home/u"}},
       {debian.programs, debian.links,
        "SELECTED_EDITOR=\"/usr/bin/nano\"\nexport SELECTED_EDITOR='/usr/bin/ex'\n"},
       "sensible-editor " + vim_form},
      {"a selection from the environment",
       "",
       {{"SELECTED_EDITOR", "/usr/bin/ex -u NONE"}},
       debian,
       "sensible-editor " + vim_form},
      {"the file before the environment",
       "",
       {{"HOME", "/home/u"}, {"SELECTED_EDITOR", "/usr/bin/ex"}},
       {debian.programs, debian.links, "SELECTED_EDITOR=/usr/bin/vi\n"},
       "sensible-editor " + line_first},
      {"a selected editor that is not there: nano",
       "",
       {{"SELECTED_EDITOR", "/usr/bin/vim.gtk3"}},
       {{"/usr/bin/sensible-editor", "/usr/bin/nano"}, {}},
       "sensible-editor " + line_first},
      // With a home and nothing selected it has select-editor ask first, and the editor is the
      // user's answer: the form that all of Debian's take.
      {"select-editor asks the first time",
       "",
       {{"HOME", "/home/u"}},
       {{"/usr/bin/sensible-editor", "/usr/bin/select-editor", "/usr/bin/editor"},
        {{"/usr/bin/editor", "/usr/bin/vim.basic"}}},
       "sensible-editor " + line_first},
      {"no select-editor to ask",
       "",
       {{"HOME", "/home/u"}},
       {{"/usr/bin/sensible-editor", "/usr/bin/editor"},
        {{"/usr/bin/editor", "/usr/bin/vim.basic"}}},
       "sensible-editor " + vim_form},
      {"sensible-editor selected is passed over",
       "",
       {{"SELECTED_EDITOR", "sensible-editor"}},
       {{"/usr/bin/sensible-editor", "/usr/bin/editor"},
        {{"/usr/bin/editor", "/usr/bin/vim.tiny"}}},
       "sensible-editor " + vim_form},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeRun fake;
    fake.terminal.fake_traits.interactive = c.terminal;
    fake.environment.values["PATH"] = testing::search_path({"/home/u/bin", "/usr/bin"});
    for (const auto& [name, value] : c.environment)
      fake.environment.values[name] = native_paths(value);
    for (const char* program : c.system.programs)
      fake.files.executables.insert(testing::native_path(program));
    for (const auto& [link, real] : c.system.links)
      fake.files.aliases[testing::native_path(link)] = testing::native_path(real);
    if (c.system.selected_editor)
      fake.files.files[testing::native_path("/home/u/.selected_editor")] =
          native_paths(c.system.selected_editor);
    fake.run.state = state_for(native_paths(c.edit));
    fake.run.profile.pad_mode = PadMode::on;
    choose_editor(fake.run);
    EXPECT_TRUE(launch_editor(fake.run));
    if (c.command.empty()) {
      EXPECT_EQ(fake.processes.commands, std::vector<std::string>{});
      EXPECT_EQ(fake.errors.text,
                "replypad: no editor is set (EDIT:, VISUAL, EDITOR); the template is in "
                "'NIF.PAD'\n");
    } else {
      EXPECT_EQ(fake.processes.commands, std::vector<std::string>{as_run(native_paths(c.command))});
    }
  }
}

// What the editor can read follows the program too: nvi gets the UTF-8 copy, vim does not, nor
// does an editor the user has yet to pick from select-editor's list.
TEST(EditorLaunch, TheRealProgramDecidesOnTheUtf8Copy) {
  const TerminalTraits utf8_terminal{true, "UTF-8", "xterm", false};
  const struct {
    const char* name;
    const char* edit;
    std::vector<const char*> programs;
    const char* vi_is;  // where /usr/bin/vi leads
    bool copy;
  } cases[] = {
      {"vi is nvi", "vi", {"/usr/bin/vi"}, "/usr/bin/nvi", true},
      {"vi is vim", "vi", {"/usr/bin/vi"}, "/usr/bin/vim.basic", false},
      {"select-editor will ask",
       "sensible-editor",
       {"/usr/bin/sensible-editor", "/usr/bin/select-editor", "/usr/bin/vi"},
       "/usr/bin/vim.basic",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeRun fake;
    fake.environment.values["PATH"] = testing::search_path({"/usr/bin"});
    fake.environment.values["HOME"] = testing::native_path("/home/u");
    for (const char* program : c.programs)
      fake.files.executables.insert(testing::native_path(program));
    fake.files.aliases[testing::native_path("/usr/bin/vi")] = testing::native_path(c.vi_is);
    fake.run.state = state_for(c.edit);
    choose_editor(fake.run);
    EXPECT_EQ(fake.run.state.editor_command, c.edit);
    EXPECT_EQ(wants_utf8_copy(fake.run.state, utf8_terminal), c.copy);
  }
}

TEST(EditorLaunch, NamesNeverBecomeOptions) {
#ifdef _WIN32
  const std::string here = ".\\";
#else
  const std::string here = "./";
#endif
  RunState state = state_for("vim");
  state.pad_path = "-S";
  state.article_path = "-c!touch pwned";
  EXPECT_EQ(editor_command_line(state, PadMode::on),
            as_run("vim --cmd 'set fileencodings=cp932' +42 '" + here + "-S' '" + here +
                   "-c!touch pwned'"));
  state.pad_path = "reply-S.pad";    // a "-" inside a name is no option
  state.article_path = "{article}";  // nor is a placeholder's text in a name
  EXPECT_EQ(editor_command_line(state, PadMode::on),
            as_run("vim --cmd 'set fileencodings=cp932' +42 'reply-S.pad' '{article}'"));
}

TEST(EditorLaunch, AnEditorThatFailsOrDoesNotStartIsAnError) {
  const struct {
    const char* name;
    bool started;
    int status;
    std::string error;
  } cases[] = {
      {"ended well", true, 0, ""},
      {"not found by the shell", true, 127,
       "the editor 'vz' failed (status 127); the template is in 'NIF.PAD'"},
      {"its own failure", true, 3,
       "the editor 'vz' failed (status 3); the template is in 'NIF.PAD'"},
      {"killed", true, 128 + 9,
       "the editor 'vz' failed (status 137); the template is in 'NIF.PAD'"},
      {"no interpreter", false, 0,
       "the editor 'vz' did not start (No such file or directory); the template is in 'NIF.PAD'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeRun fake;
    fake.run.state = state_for("vz");
    fake.processes.started = c.started;
    fake.processes.status = c.status;
    const Status launched = launch_editor(fake.run);
    EXPECT_EQ(launched ? "" : launched.error().message.words(), c.error);
    EXPECT_EQ(fake.processes.commands.size(), 1u);
    // The viewer's console gets its key line and cursor back whatever the editor did.
    EXPECT_TRUE(fake.terminal.output.ends_with("\x1b[>1h\x1b[>5h"));
  }
}

}  // namespace
}  // namespace replypad
