// The editor reads the user's terminal even when the key came through a pipe, and the pipe when
// the run has no terminal at all.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

// A key sent before the program has switched the terminal to raw mode would wait for a newline.
void wait_for_raw_mode(int master) {
  for (int i = 0; i < 1000; ++i) {
    termios modes{};
    if (tcgetattr(master, &modes) == 0 && !(modes.c_lflag & ICANON)) return;
    usleep(10000);
  }
  ADD_FAILURE() << "the question never switched the terminal to raw mode";
}

TEST(EditorInput, TheEditorReadsTheTerminalWhateverTheKeyCameThrough) {
  const struct {
    const char* name;
    const char* pipe;  // what the shell on the terminal puts before the program; empty: a key typed
    const char* log;   // what the editor found on its standard input
  } cases[] = {
      {"key typed", "", "stdin: terminal\nread: typed\n"},
      {"key piped in", "printf 0 | ", "stdin: terminal\nread: typed\n"},
      // setsid: no controlling terminal, no /dev/tty; the editor keeps the pipe, now at its end.
      {"no terminal to have", "printf 0 | setsid ", "stdin: pipe\nread: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path editor = dir.path() / "input-check";
    write_file(
        editor,
        "#!/bin/sh\n"
        "if [ -t 0 ]; then echo 'stdin: terminal'; else echo 'stdin: pipe'; fi >> editor.log\n"
        "echo 'editor waits'\n"
        "read -r line; echo \"read: $line\" >> editor.log\n");
    fs::permissions(editor, fs::perms::owner_all);
    write_file(dir.path() / "QK.CTL", "EDIT:./input-check\r\n");
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    ChildOptions options;
    options.argv = {"/bin/sh", "-c",
                    std::string(c.pipe) + "'" REPLYPAD_BINARY "'" +
                        " -rtb -fGENE0042TARO000001 article.txt reply.pad"};
    options.directory = dir.path();
    options.environment = base_environment({});
    TerminalChild child(options);
    if (*c.pipe == '\0') {
      wait_for_raw_mode(child.master());
      child.send("0");
    }
    child.read_until("editor waits");
    child.send("typed\r");
    const ChildResult result = child.wait();
    EXPECT_EQ(result.exit_status, 0) << result.stdout_bytes;
    EXPECT_EQ(read_file(dir.path() / "editor.log"), c.log);
  }
}

}  // namespace
}  // namespace replypad::testing
