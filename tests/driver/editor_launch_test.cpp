// Tests of the editor's command line and of its launch between the console mode changes.
#include "driver/editor_launch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fakes.hpp"

namespace replypad {
namespace {

RunState state_for(const std::string& editor) {
  RunState state;
  state.editor_command = editor;
  state.article_path = "ART.TXT";
  state.pad_path = "NIF.PAD";
  state.editor_line = 42;
  state.editor_line_text = "42";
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    EXPECT_EQ(editor_command_line(state_for(c.editor), c.mode), c.expected);
  }
}

TEST(EditorLaunch, PathsAreQuotedForTheShell) {
  RunState state = state_for("vz");
  state.article_path = "/tmp/it's $HOME;rm x";
  state.pad_path = "/a b/'P'.PAD";
  EXPECT_EQ(editor_command_line(state, PadMode::on),
            "vz '/tmp/it'\\''s $HOME;rm x' '/a b/'\\''P'\\''.PAD' -42");
}

// Records each command line with what the console had been sent when it ran.
class SnapshotRunner : public ProcessRunner {
 public:
  explicit SnapshotRunner(testing::FakeTerminal& terminal) : terminal_(terminal) {}
  void run_command_line(const std::string& command_line) override {
    runs.push_back({command_line, terminal_.output});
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
    Services services{fake.terminal, fake.files, fake.clock, fake.environment, runner};
    replypad::Run launched(services);
    launched.state = state_for(c.editor);
    launched.profile.pad_mode = c.mode;
    launch_editor(launched);
    EXPECT_EQ(runner.runs, c.runs);
    EXPECT_EQ(fake.terminal.output, show + hide);
  }
}

}  // namespace
}  // namespace replypad
