// The program on a real terminal: Enter is CR, and Ctrl-C or a termination request at a prompt
// ends the run with the terminal's modes put back and the PAD file untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>

#include "pad/template_steps.hpp"
#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

class OnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.path() / "QK.CTL", "EDIT:\r\n");
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
    options.directory = dir.path();
    options.environment = base_environment({});
  }

  static tcflag_t local_modes(int master) {
    termios modes{};
    EXPECT_EQ(tcgetattr(master, &modes), 0);
    return modes.c_lflag;
  }

  // Keys sent before the program has switched the terminal would be cooked by it.
  static void wait_for_raw_mode(int master) {
    for (int i = 0; i < 1000 && (local_modes(master) & ICANON); ++i) usleep(10000);
    ASSERT_FALSE(local_modes(master) & ICANON) << "the prompt never switched to raw mode";
  }

  TempDir dir;
  ChildOptions options;
};

TEST_F(OnTerminal, EnterReadsAsCarriageReturnAndModesComeBack) {
  TerminalChild child(options);
  const tcflag_t before = local_modes(child.master());
  ASSERT_TRUE(before & ICANON);
  wait_for_raw_mode(child.master());
  child.send("\r");  // with the terminal's own translation this would arrive as LF and cancel
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(dir.path() / "reply.pad").substr(0, kRuleLine.size() + 6),
            std::string(kRuleLine) + "*RES\r\n");
  EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), before & (ICANON | ECHO));
}

TEST_F(OnTerminal, InterruptAtThePromptRestoresTheTerminalAndWritesNothing) {
  struct Case {
    const char* name;
    void (*interrupt)(TerminalChild&);
    int status;
  };
  for (const auto& [name, interrupt, status] : {
           Case{"Ctrl-C", [](TerminalChild& c) { c.send("\x03"); }, 130},
           Case{"SIGTERM", [](TerminalChild& c) { kill(c.pid(), SIGTERM); }, 128 + SIGTERM},
       }) {
    SCOPED_TRACE(name);
    TerminalChild child(options);
    const tcflag_t before = local_modes(child.master());
    wait_for_raw_mode(child.master());
    interrupt(child);
    const ChildResult result = child.wait();
    EXPECT_EQ(result.exit_status, status);
    EXPECT_FALSE(fs::exists(dir.path() / "reply.pad"));
    EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), before & (ICANON | ECHO));
  }
}

}  // namespace
}  // namespace replypad::testing
