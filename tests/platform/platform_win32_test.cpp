// The Windows services: ";" search paths and the DOS rule for directory prefixes, double quotes
// as cmd reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad {
namespace {

using testing::TempDir;

TEST(WindowsPlatform, SearchPathPieces) {
  const struct {
    const char* value;
    std::vector<std::string> directories;
  } cases[] = {
      {"C:\\a;;C:\\b\\; c", {"C:\\a", "C:\\b\\", " c"}},
      {"", {}},
      // cmd allows a directory in quotes, and one holding ";" needs them.
      {"\"C:\\Program Files\\qk\";D:\\x", {"C:\\Program Files\\qk", "D:\\x"}},
      {"C:/unix/style:D:", {"C:/unix/style:D:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(split_search_path(c.value), c.directories);
  }
}

TEST(WindowsPlatform, DirectoryPrefixesAndDirectories) {
  const struct {
    const char* directory;
    const char* prefix;
  } prefixes[] = {
      // Three characters or fewer are used as written, as DOS did: a drive, its root.
      {"A:", "A:"},
      {"A:\\", "A:\\"},
      {"qk", "qk"},
      {"C:\\qk", "C:\\qk\\"},
      {"C:\\qk\\", "C:\\qk\\"},
      {"C:/qk/", "C:/qk/"},
      {"\\\\server\\share", "\\\\server\\share\\"},
  };
  for (const auto& c : prefixes) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(directory_prefix(c.directory), c.prefix);
  }
  const struct {
    const char* path;
    const char* directory;
  } directories[] = {
      {"C:\\qk\\QK.CTL", "C:\\qk\\"},  {"cfg/QK.CTL", "cfg/"}, {"C:QK.CTL", "C:"}, {"QK.CTL", ""},
      {"C:\\a/b\\c.ctl", "C:\\a/b\\"},
  };
  for (const auto& c : directories) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directory_of(c.path), c.directory);
  }
}

TEST(WindowsPlatform, WhatCmdCannotPassOnIsUnsafe) {
  const struct {
    const char* argument;
    bool safe;
  } cases[] = {
      {"C:\\my docs\\it's (a)&b^c;d.txt", true},
      {"%PATH%", false},  // cmd expands it even between quotes
      {"100%", false},
      {"a\"b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(argument_is_safe(c.argument), c.safe);
  }
}

// Through the program's own runner, %COMSPEC% /c, to a program that records its arguments.
TEST(WindowsPlatform, QuotedArgumentsReachTheProgramUnchanged) {
  const std::vector<std::string> arguments = {
      "plain", "two words", "it's", "a&b^c;d", "(x) !y!", "back\\slash", "C:\\dir\\", "C:\\", ""};
  std::string command = quote_argument(REPLYPAD_RECORDING_EDITOR);
  std::string expected = "recording_editor\n";
  for (const auto& argument : arguments) {
    ASSERT_TRUE(argument_is_safe(argument)) << argument;
    command += " " + quote_argument(argument);
    expected += argument + "\n";
  }
  TempDir dir;
  const std::string log = (dir.path() / "editor.log").string();
  ASSERT_TRUE(SetEnvironmentVariableA("REPLYPAD_EDITOR_LOG", log.c_str()));
  const Result<int> ran =
      make_system_process_runner(*make_system_environment())->run_command_line(command);
  SetEnvironmentVariableA("REPLYPAD_EDITOR_LOG", nullptr);
  ASSERT_TRUE(ran);
  EXPECT_EQ(*ran, 0);
  EXPECT_EQ(testing::read_file(log), expected) << command;
}

}  // namespace
}  // namespace replypad
