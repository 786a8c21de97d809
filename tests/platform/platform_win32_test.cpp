// The Windows services: ";" search paths and the DOS rule for directory prefixes, double quotes
// as cmd reads them, names in UTF-8 inside and UTF-16 outside.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "platform/text_encoding.hpp"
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

// Names are UTF-8, where a "\" byte is always a separator. Read as CP932, the last byte of 返
// (E8 BF 94) would start a double-byte character and hide the "\" after it.
TEST(WindowsPlatform, SeparatorsAfterCharactersOfSeveralBytes) {
  EXPECT_EQ(directory_of("C:\\返\\x.pad"), "C:\\返\\");
  EXPECT_EQ(directory_of("返/résumé.pad"), "返/");
  EXPECT_EQ(directory_prefix("C:\\返"), "C:\\返\\");
  EXPECT_EQ(directory_prefix("C:\\返\\"), "C:\\返\\");
  EXPECT_EQ(quote_argument("C:\\返\\"), "\"C:\\返\\\\\"");
  EXPECT_EQ(quote_argument("返.pad"), "\"返.pad\"");
}

TEST(WindowsPlatform, Utf16AndUtf8WholeOrNotAtAll) {
  EXPECT_EQ(wide_from_utf8("返信 é😀"), std::wstring(L"\u8fd4\u4fe1 \u00e9\U0001f600"));
  EXPECT_EQ(utf8_from_wide(L"\u8fd4\u4fe1 \u00e9\U0001f600"), std::string("返信 é😀"));
  EXPECT_EQ(wide_from_utf8(""), std::wstring());
  // A surrogate written as a character, a byte of CP932, a character cut short: no UTF-8.
  for (const char* bytes : {"a\xed\xa0\x80", "\x95\xd2", "\xe8\xbf"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(wide_from_utf8(bytes), std::nullopt);
  }
  const wchar_t lone[] = {L'a', 0xd800, L'b', 0};
  EXPECT_EQ(utf8_from_wide(lone), std::nullopt);
}

TEST(WindowsPlatform, EnvironmentValuesComeInUtf8) {
  const wchar_t kName[] = L"REPLYPAD_TEST_VALUE";
  auto environment = make_system_environment();
  ASSERT_TRUE(SetEnvironmentVariableW(kName, L"C:\\\u8fd4\u4fe1 \u00e9\U0001f600"));
  EXPECT_EQ(environment->get("REPLYPAD_TEST_VALUE"), std::string("C:\\返信 é😀"));
  // A lone surrogate keeps its place as bytes that no name can be made of, never "?" or unset.
  const wchar_t lone[] = {L'x', 0xdc00, 0};
  ASSERT_TRUE(SetEnvironmentVariableW(kName, lone));
  const std::optional<std::string> kept = environment->get("REPLYPAD_TEST_VALUE");
  EXPECT_EQ(kept, std::string("x\xed\xb0\x80"));
  EXPECT_EQ(wide_from_utf8(kept.value_or("")), std::nullopt);
  SetEnvironmentVariableW(kName, nullptr);
  EXPECT_EQ(environment->get("REPLYPAD_TEST_VALUE"), std::nullopt);
}

// QK.CTL's command and path: UTF-8 as it is, else the system's code page made UTF-8, else the
// bytes as they are, which no file call then takes.
TEST(WindowsPlatform, ControlFileNamesInUtf8) {
  const struct {
    UINT code_page;  // 0: any
    const char* bytes;
    const char* name;
  } cases[] = {
      {0, "vz", "vz"},
      {0, "C:\\編集 é\\vz.exe", "C:\\編集 é\\vz.exe"},
      // The line's length cut it in the middle of 集: still UTF-8, kept to name nothing.
      {0, "C:\\編\xe9\x9b", "C:\\編\xe9\x9b"},
      {932, "C:\\\x95\xd2\x8f\x57\\vz.exe", "C:\\編集\\vz.exe"},
      {932, "x\x81", "x\x81"},  // a lead byte without its second: neither
      {1252, "caf\xe9.dat", "café.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code_page != 0 && c.code_page != GetACP()) continue;
    EXPECT_EQ(name_from_control_file(c.bytes), c.name);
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
  const std::vector<std::string> arguments = {"plain",   "two words",   "it's",      "a&b^c;d",
                                              "(x) !y!", "back\\slash", "C:\\dir\\", "C:\\",
                                              "",        "返信 é😀.pad", "C:\\返\\"};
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
