// examples\try.cmd through cmd.exe, as a Windows user runs it: from a copy of the examples whose
// directory names hold blanks and Japanese, started by its full name from another directory,
// with REPLYPAD pointing at the pinned program. Each example must leave the template stored in
// tests/e2e/examples/<host>.pad and show it with the question asked, keep the console's escape
// sequences off the console, start no editor, and leave the example and TEMP as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "support/windows_paths.hpp"
#include "writers/hosts.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(REPLYPAD_E2E_DIR).parent_path().parent_path() / "examples";

// The names here are UTF-8, as the child runner takes them; std::filesystem takes a narrow
// string in the ANSI code page on Windows.
fs::path named(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string native(const char* path) { return utf8_of(fs::path(path).make_preferred()); }

class TryCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& dir : {cwd(), tmp(), keep(), examples().parent_path()})
      fs::create_directories(dir);
    fs::copy(kExamples, examples(), fs::copy_options::recursive);
  }

  fs::path examples() const { return temp_.path() / named("見本 置き場") / "examples"; }
  fs::path cwd() const { return temp_.path() / "cwd"; }
  fs::path tmp() const { return temp_.path() / "tmp"; }
  fs::path keep() const { return temp_.path() / "keep"; }
  fs::path editor_log() const { return temp_.path() / "editor.log"; }

  // The script as `cmd /d /c "<its full name>" <arguments>`, with an editor in VISUAL and
  // EDITOR that leaves a log, should the script let the program start one.
  ChildResult run_try(const std::vector<std::string>& arguments,
                      const std::string& program = native(REPLYPAD_PINNED)) {
    ChildOptions options;
    options.argv = {"cmd.exe", "/d", "/c", utf8_of(examples() / "try.cmd")};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.directory = cwd();
    options.environment = base_environment({});
    options.environment["REPLYPAD"] = program;
    options.environment["REPLYPAD_TRY_KEEP"] = utf8_of(keep());
    options.environment["TEMP"] = options.environment["TMP"] = utf8_of(tmp());
    options.environment["VISUAL"] = native(REPLYPAD_RECORDING_EDITOR);
    options.environment["EDITOR"] = options.environment["VISUAL"];
    options.environment["REPLYPAD_EDITOR_LOG"] = utf8_of(editor_log());
    return run_child(options);
  }

 private:
  TempDir temp_;
};

// The program run directly on a copy of the example with its own key: its question, in the
// CP932 bytes that try.cmd shows, and what it says on standard error.
struct DirectRun {
  std::string question;
  std::string stderr_bytes;
};

DirectRun direct_run(const std::string& host) {
  TempDir run_dir;
  fs::copy(kExamples / host, run_dir.path(), fs::copy_options::recursive);
  ChildOptions options;
  options.argv = {REPLYPAD_PINNED};
  for (const auto& arg : lines_of(read_file(kExamples / host / "args")))
    options.argv.push_back(arg);
  options.directory = run_dir.path();
  options.environment = base_environment({});
  options.stdin_bytes = read_file(kExamples / host / "key");
  const ChildResult result = run_child(options);
  const std::string& console = result.stdout_bytes;
  const std::size_t from = console.find("\x1b[32m");
  if (from == std::string::npos) return {"(no question in " + console + ")", result.stderr_bytes};
  return {console.substr(from + 5, console.find('\x1b', from + 5) - from - 5), result.stderr_bytes};
}

class TryCmdHost : public TryCmdTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TryCmdHost, ShowsAndLeavesTheStoredTemplate) {
  const std::string host = GetParam();
  const auto example_before = files_below(examples() / host, Listing::everything);
  const std::string expected = read_file(fs::path(REPLYPAD_E2E_DIR) / "examples" / (host + ".pad"));
  ASSERT_FALSE(expected.empty()) << "no stored template for " << host;
  const DirectRun direct = direct_run(host);

  const ChildResult result = run_try({host});

  EXPECT_EQ(result.exit_status, 0);
  // The program's own messages reach the console as it writes them.
  EXPECT_EQ(result.stderr_bytes, direct.stderr_bytes);
  EXPECT_EQ(result.stdout_bytes.find('\x1b'), std::string::npos)
      << "an escape sequence reached the console:\n"
      << result.stdout_bytes;
  EXPECT_EQ(read_file(keep() / "reply.pad"), expected);

  const std::string command_line = result.stdout_bytes.substr(0, result.stdout_bytes.find('\r'));
  EXPECT_TRUE(command_line.starts_with("> replypad ")) << command_line;
  for (const auto& arg : lines_of(read_file(kExamples / host / "args")))
    EXPECT_NE(command_line.find(arg), std::string::npos) << arg << " not in " << command_line;

  EXPECT_TRUE(result.stdout_bytes.ends_with("appended to reply.pad:\r\n" + expected))
      << "the template is not shown last:\n"
      << result.stdout_bytes;
  EXPECT_NE(result.stdout_bytes.find("\r\nquestion: " + direct.question + "\r\n"),
            std::string::npos)
      << result.stdout_bytes;
  EXPECT_NE(result.stdout_bytes.find("\r\nkey:      " + read_file(kExamples / host / "key") +
                                     "\r\nstatus:   0\r\n"),
            std::string::npos)
      << result.stdout_bytes;

  EXPECT_FALSE(fs::exists(editor_log())) << "an editor ran: " << read_file(editor_log());
  EXPECT_EQ(files_below(examples() / host, Listing::everything), example_before)
      << "examples\\" << host << " changed";
  EXPECT_TRUE(fs::is_empty(tmp())) << "the scratch copy was left behind";
}

std::vector<std::string> host_names() {
  std::vector<std::string> names;
  for (const Host& host : hosts()) names.emplace_back(host.name);
  return names;
}

// Every host has its example.
INSTANTIATE_TEST_SUITE_P(Examples, TryCmdHost, ::testing::ValuesIn(host_names()),
                         [](const auto& host) { return host.param; });

// A key on the command line replaces the example's own: CR picks the first choice as the
// default key does, any key the menu does not list cancels and leaves no PAD file.
struct KeyCase {
  const char* key;
  const char* shown;
  bool writes_template;
};

void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.key; }

class TryCmdKey : public TryCmdTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TryCmdKey, IsTheAnswer) {
  const ChildResult result = run_try({"rtb", GetParam().key});

  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_EQ(result.stdout_bytes.find('\x1b'), std::string::npos) << result.stdout_bytes;
  EXPECT_NE(result.stdout_bytes.find(std::string("\r\nkey:      ") + GetParam().shown + "\r\n"),
            std::string::npos)
      << result.stdout_bytes;
  if (GetParam().writes_template) {
    EXPECT_EQ(read_file(keep() / "reply.pad"),
              read_file(fs::path(REPLYPAD_E2E_DIR) / "examples" / "rtb.pad"));
  } else {
    EXPECT_FALSE(fs::exists(keep() / "reply.pad"));
    EXPECT_TRUE(result.stdout_bytes.ends_with("\r\nnothing appended to reply.pad\r\n"))
        << result.stdout_bytes;
  }
  EXPECT_FALSE(fs::exists(editor_log())) << "an editor ran";
  EXPECT_TRUE(fs::is_empty(tmp()));
}

INSTANTIATE_TEST_SUITE_P(Examples, TryCmdKey,
                         ::testing::Values(KeyCase{"CR", "CR (Enter)", true},
                                           KeyCase{"x", "x", false}, KeyCase{"ESC", "ESC", false}),
                         [](const auto& key_case) { return std::string(key_case.param.key); });

// No host, an unknown one, a key of more than one character or one argument too many: the
// usage, naming every host, and status 2 before anything runs.
class TryCmdUsage : public TryCmdTest,
                    public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(TryCmdUsage, ListsTheHosts) {
  const ChildResult result = run_try(GetParam());

  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.stdout_bytes, "");
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (!entry.is_directory()) continue;
    const std::string host = utf8_of(entry.path().filename());
    EXPECT_NE(result.stderr_bytes.find(" " + host), std::string::npos)
        << host << " missing from: " << result.stderr_bytes;
  }
  EXPECT_FALSE(fs::exists(keep() / "reply.pad"));
  EXPECT_TRUE(fs::is_empty(tmp()));
}

INSTANTIATE_TEST_SUITE_P(Examples, TryCmdUsage,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"xyz"},
                                           std::vector<std::string>{"RTB"},
                                           std::vector<std::string>{"rtb", "01"},
                                           std::vector<std::string>{"rtb", "0", "0"}));

TEST_F(TryCmdTest, WithoutProgramSaysHowToBuild) {
  const ChildResult result = run_try({"rtb"}, utf8_of(tmp() / "no-such-program.exe"));

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stdout_bytes, "");
  EXPECT_NE(result.stderr_bytes.find("cmake --build"), std::string::npos) << result.stderr_bytes;
  EXPECT_TRUE(fs::is_empty(tmp()));
}

}  // namespace
}  // namespace replypad::testing
