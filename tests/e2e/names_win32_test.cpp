// On Windows a name that cmd would change on the editor's command line (it expands %NAME% even
// between double quotes, and a '"' ends the quotes) is refused before the question: nothing is
// written, no editor starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

TEST(WindowsNames, NamesCmdWouldChangeAreRefusedBeforeTheQuestion) {
  const struct {
    const char* article;
    const char* pad;
    const char* refused;
  } cases[] = {
      {"100%.txt", "reply.pad", "100%.txt"},
      {"article.txt", "%TEMP%.pad", "%TEMP%.pad"},
      {"article.txt", "say \"hi\".pad", "say \"hi\".pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    TempDir dir;
    write_file(dir.path() / "QK.CTL", "EDIT:vz\r\n");
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    write_file(dir.path() / "100%.txt", "Subject : hello\r\nbody\r\n");
    ChildOptions options;
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", c.article, c.pad};
    options.directory = dir.path();
    options.environment = base_environment({});
    options.stdin_bytes = "0";
    const ChildResult result = run_child(options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, std::string("replypad: cannot give '") + c.refused +
                                       "' to the editor: the command interpreter changes a name "
                                       "that holds % or \"\n");
    EXPECT_EQ(result.stdout_bytes, "\x1b[0m");  // no question was drawn
    const std::vector<fs::path> left{fs::directory_iterator(dir.path()), {}};
    EXPECT_EQ(left.size(), 4u) << "a file appeared";
  }
}

}  // namespace
}  // namespace replypad::testing
