// The shipped examples, run through examples/try as a user runs them, with REPLYPAD pointing at
// the pinned program: each must leave the template stored in tests/e2e/examples/<host>.pad and
// show it in UTF-8 with the question asked, keep the console's escape sequences off the terminal,
// start no editor, and leave the example and the temporary directory as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/text_encoding.hpp"
#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "writers/hosts.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRepository = fs::path(REPLYPAD_E2E_DIR).parent_path().parent_path();
const fs::path kExamples = kRepository / "examples";

std::string utf8(const std::string& cp932) {
  const std::optional<std::string> text = cp932_to_charset(cp932, "UTF-8");
  return text ? *text : "(no UTF-8 form)";
}

// A scratch tree for one run of the script: the directory it is started in, the TMPDIR its
// scratch copy must vanish from, where it keeps reply.pad, and an editor that leaves a trace.
class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "examples/try is a bash script";
#endif
    for (const fs::path& dir : {cwd(), tmp(), keep()}) fs::create_directories(dir);
  }

  fs::path cwd() const { return temp_.path() / "cwd"; }
  fs::path tmp() const { return temp_.path() / "tmp"; }
  fs::path keep() const { return temp_.path() / "keep"; }
  fs::path editor_trace() const { return temp_.path() / "editor-ran"; }

  ChildResult run_try(const std::vector<std::string>& arguments,
                      const std::string& program = REPLYPAD_PINNED) {
    ChildOptions options;
    options.argv = {"/bin/bash", (kExamples / "try").string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.directory = cwd();
    options.environment = base_environment({});
    options.environment["REPLYPAD"] = program;
    options.environment["REPLYPAD_TRY_KEEP"] = keep().string();
    options.environment["TMPDIR"] = tmp().string();
    options.environment["VISUAL"] = "touch " + editor_trace().string();
    options.environment["EDITOR"] = options.environment["VISUAL"];
    return run_child(options);
  }

  // What the program asks with the example's own arguments and key, run directly.
  std::string question_of(const std::string& host) {
    TempDir run_dir;
    fs::copy(kExamples / host, run_dir.path(), fs::copy_options::recursive);
    ChildOptions options;
    options.argv = {REPLYPAD_PINNED};
    for (const auto& arg : lines_of(read_file(kExamples / host / "args")))
      options.argv.push_back(arg);
    options.directory = run_dir.path();
    options.environment = base_environment({});
    options.stdin_bytes = read_file(kExamples / host / "key");
    const std::string console = run_child(options).stdout_bytes;
    const std::size_t from = console.find("\x1b[32m");
    if (from == std::string::npos) return "(no question in " + console + ")";
    return utf8(console.substr(from + 5, console.find('\x1b', from + 5) - from - 5));
  }

 private:
  TempDir temp_;
};

class TryHost : public ExamplesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TryHost, ShowsAndLeavesTheStoredTemplate) {
  const std::string host = GetParam();
  const auto example_before = files_below(kExamples / host, Listing::everything);
  const std::string expected = read_file(fs::path(REPLYPAD_E2E_DIR) / "examples" / (host + ".pad"));
  ASSERT_FALSE(expected.empty()) << "no stored template for " << host;

  const ChildResult result = run_try({host});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.stderr_bytes, "");
  EXPECT_EQ(result.stdout_bytes.find('\x1b'), std::string::npos)
      << "an escape sequence reached the terminal:\n"
      << result.stdout_bytes;
  EXPECT_EQ(read_file(keep() / "reply.pad"), expected);

  const std::string command_line = result.stdout_bytes.substr(0, result.stdout_bytes.find('\n'));
  EXPECT_TRUE(command_line.starts_with("$ replypad ")) << command_line;
  for (const auto& arg : lines_of(read_file(kExamples / host / "args")))
    EXPECT_NE(command_line.find(arg), std::string::npos) << arg << " not in " << command_line;

  std::string shown;
  for (std::string line : lines_of(utf8(expected))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    shown += "    " + line + "\n";
  }
  EXPECT_NE(result.stdout_bytes.find("appended to reply.pad:\n" + shown), std::string::npos)
      << "the template in UTF-8 is not shown:\n"
      << result.stdout_bytes;
  EXPECT_NE(result.stdout_bytes.find("question: " + question_of(host) + "\n"), std::string::npos)
      << result.stdout_bytes;
  EXPECT_NE(result.stdout_bytes.find("key:      " + read_file(kExamples / host / "key") + "\n"),
            std::string::npos)
      << result.stdout_bytes;

  EXPECT_FALSE(fs::exists(editor_trace())) << "an editor ran";
  EXPECT_EQ(files_below(kExamples / host, Listing::everything), example_before) << "examples/" << host << " changed";
  EXPECT_TRUE(fs::is_empty(tmp())) << "the scratch copy was left behind";
}

std::vector<std::string> host_names() {
  std::vector<std::string> names;
  for (const Host& host : hosts()) names.emplace_back(host.name);
  return names;
}

// Every host has its example.
INSTANTIATE_TEST_SUITE_P(Examples, TryHost, ::testing::ValuesIn(host_names()),
                         [](const auto& host) { return host.param; });

// A key on the command line replaces the example's own: CR picks the first choice as the
// default key does, any key the menu does not list cancels and leaves no PAD file.
struct KeyCase {
  const char* key;
  bool writes_template;
};

void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.key; }

class TryKey : public ExamplesTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TryKey, IsTheAnswer) {
  const ChildResult result = run_try({"rtb", GetParam().key});

  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_EQ(result.stdout_bytes.find('\x1b'), std::string::npos) << result.stdout_bytes;
  if (GetParam().writes_template) {
    EXPECT_EQ(read_file(keep() / "reply.pad"),
              read_file(fs::path(REPLYPAD_E2E_DIR) / "examples" / "rtb.pad"));
  } else {
    EXPECT_FALSE(fs::exists(keep() / "reply.pad"));
    EXPECT_NE(result.stdout_bytes.find("nothing appended"), std::string::npos)
        << result.stdout_bytes;
  }
  EXPECT_TRUE(fs::is_empty(tmp()));
}

INSTANTIATE_TEST_SUITE_P(Examples, TryKey,
                         ::testing::Values(KeyCase{"CR", true}, KeyCase{"x", false},
                                           KeyCase{"ESC", false}),
                         [](const auto& key_case) { return std::string(key_case.param.key); });

// No host, an unknown one, a key of more than one character or one argument too many: the
// usage, naming every host, and status 2 before anything runs.
class TryUsage : public ExamplesTest,
                 public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(TryUsage, ListsTheHosts) {
  const ChildResult result = run_try(GetParam());

  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.stdout_bytes, "");
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (!entry.is_directory()) continue;
    const std::string host = entry.path().filename().string();
    EXPECT_NE(result.stderr_bytes.find(" " + host), std::string::npos)
        << host << " missing from: " << result.stderr_bytes;
  }
  EXPECT_FALSE(fs::exists(keep() / "reply.pad"));
}

INSTANTIATE_TEST_SUITE_P(Examples, TryUsage,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"xyz"},
                                           std::vector<std::string>{"RTB"},
                                           std::vector<std::string>{"rtb", "01"},
                                           std::vector<std::string>{"rtb", "0", "0"}));

TEST_F(ExamplesTest, TryWithoutProgramSaysHowToBuild) {
  const ChildResult result = run_try({"rtb"}, (tmp() / "no-such-program").string());

  EXPECT_NE(result.exit_status, 0);
  EXPECT_EQ(result.stdout_bytes, "");
  EXPECT_NE(result.stderr_bytes.find("cmake --build"), std::string::npos) << result.stderr_bytes;
}

}  // namespace
}  // namespace replypad::testing
