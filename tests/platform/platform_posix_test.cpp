// The POSIX services: search-path rules, shell quoting as /bin/sh reads it.
#include <gtest/gtest.h>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad {
namespace {

using testing::ChildOptions;
using testing::TempDir;

// The empty piece between the two colons is dropped, not read as the current directory, while the
// space in " c" and the slash in "/b/" stay as written.
TEST(PosixPlatform, SearchPathPiecesAndDirectoryPrefixes) {
  EXPECT_EQ(split_search_path("/a::/b/: c"), (std::vector<std::string>{"/a", "/b/", " c"}));
  EXPECT_EQ(split_search_path(""), std::vector<std::string>{});
  // A slash is added where none ends the name, so that a file name can follow directly.
  EXPECT_EQ(directory_prefix("/opt/qk"), "/opt/qk/");
  EXPECT_EQ(directory_prefix("/opt/qk/"), "/opt/qk/");
  EXPECT_EQ(directory_of("cfg/QK.CTL"), "cfg/");
  EXPECT_EQ(directory_of("QK.CTL"), "");
}

TEST(PosixPlatform, QuotedArgumentsReachTheProgramUnchanged) {
  const std::vector<std::string> arguments = {"plain", "two words", "it's",  "$(touch x)",
                                              "`id`",  "a;b|c&d",   "\"q\"", "back\\slash",
                                              "*",     ""};
  // The shell's single quotes pass \n on as two characters, and printf repeats its format while
  // arguments remain, so each argument gets a line of its own, the empty one a blank line.
  std::string command = "printf '%s\\n'";
  std::string expected;
  for (const auto& argument : arguments) {
    command += " " + quote_argument(argument);
    expected += argument + "\n";
  }
  TempDir dir;
  ChildOptions options;
  options.argv = {"/bin/sh", "-c", command};
  options.directory = dir.path();
  options.environment = testing::base_environment({});
  EXPECT_EQ(testing::run_child(options).stdout_bytes, expected);
}

}  // namespace
}  // namespace replypad
