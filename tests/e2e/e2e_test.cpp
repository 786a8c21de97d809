// End to end: the built program (its clock pinned to 2026-12-20 14:07:09) on fixture directories,
// with a key on standard input and a recording editor. Each case, merged over its defaults, holds:
//   args     the arguments, one a line          keys     standard input (optional)
//   work/    the files of the run directory     expected/ files as they must be after the run
//   editor   the editor's argv, one a line (absent: no editor may start)
//   status   the exit status (default 0)        stderr   standard error (default empty)
//   stdout   the console bytes (absent: none)
//   path     directories of work/ put on PATH   fsize    a file-size limit in bytes (POSIX)
//   env      NAME=VALUE lines added to the environment
// Files of work/ not in expected/ must come out unchanged, and no other file may appear.
// Each case is merged over its defaults first (support/fixture_files.hpp, tools/e2e_case.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "support/child_process.hpp"
#include "support/fixture_files.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEditors[] = {"vz",   "mifes", "mini",        "se3",   "note", "vim",
                                    "nvim", "emacs", "emacsclient", "micro", "nano", "mg",
                                    "joe",  "ne",    "kak",         "code"};

// Stand-ins for the editors that write their name and arguments to a log, and can "type" a
// line (see recording_editor.sh): on POSIX that script, on Windows copies of the
// recording_editor program.
void install_recording_editors(const fs::path& bin) {
  fs::create_directories(bin);
  for (const char* name : kEditors) {
#ifdef _WIN32
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, bin / (std::string(name) + ".exe"));
#else
    const fs::path script = bin / name;
    fs::copy_file(fs::path(REPLYPAD_E2E_DIR) / "recording_editor.sh", script);
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
#endif
  }
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, Case) {
  const Files fixture = merged_case(GetParam());
  const auto file = [&fixture](const std::string& name) {
    const auto found = fixture.find(name);
    return found == fixture.end() ? std::string() : found->second;
  };
  TempDir temp;
  const fs::path run_dir = temp.path() / "run";
  const fs::path bin = temp.path() / "bin";
  const fs::path editor_log = temp.path() / "editor.log";
  fs::create_directories(run_dir);
  const Files work = files_in(fixture, "work");
  write_files(run_dir, work);
  install_recording_editors(bin);

  std::vector<std::string> path_dirs;
  for (const auto& dir : lines_of(file("path"))) path_dirs.push_back((run_dir / dir).string());
  path_dirs.push_back(bin.string());

  ChildOptions options;
  options.argv = {REPLYPAD_PINNED};
  for (const auto& arg : lines_of(file("args"))) options.argv.push_back(arg);
  options.directory = run_dir;
  options.environment = base_environment(path_dirs);
  options.environment["REPLYPAD_EDITOR_LOG"] = editor_log.string();
  for (const auto& setting : lines_of(file("env"))) {
    const std::size_t equals = setting.find('=');
    options.environment[setting.substr(0, equals)] = setting.substr(equals + 1);
  }
  options.stdin_bytes = file("keys");
  if (fixture.count("fsize")) {
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit (RLIMIT_FSIZE) is POSIX-only";
#else
    options.file_size_limit = std::stoull(file("fsize"));
#endif
  }

  const ChildResult result = run_child(options);

  const std::string status_text = file("status");
  EXPECT_EQ(result.exit_status, status_text.empty() ? 0 : std::stoi(status_text));
  EXPECT_EQ(result.stderr_bytes, file("stderr"));
  // Through a pipe the console bytes are part of the contract, so every case states them.
  EXPECT_EQ(result.stdout_bytes, file("stdout"));

  Files expected = work;
  for (const auto& [name, bytes] : files_in(fixture, "expected")) expected[name] = bytes;
  const Files actual = files_below(run_dir);
  for (const auto& [name, bytes] : expected) {
    auto it = actual.find(name);
    if (it == actual.end()) {
      ADD_FAILURE() << name << " is missing after the run";
      continue;
    }
    EXPECT_EQ(it->second, bytes) << "contents of " << name;
  }
  for (const auto& [name, bytes] : actual)
    EXPECT_TRUE(expected.count(name)) << name << " appeared, unexpected";

  if (fixture.count("editor"))
    EXPECT_EQ(read_file(editor_log), file("editor"));
  else
    EXPECT_FALSE(fs::exists(editor_log)) << "an editor ran: " << read_file(editor_log);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EndToEnd, ::testing::ValuesIn(case_names()),
                         [](const auto& test_case) { return test_case.param; });

}  // namespace
}  // namespace replypad::testing
