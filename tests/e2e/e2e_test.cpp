// End to end: the built program (its clock pinned to 2026-12-20 14:07:09) on fixture directories,
// with a key on standard input and a recording editor. Each case directory holds:
//   args     the arguments, one a line          keys     standard input (optional)
//   work/    the files of the run directory     expected/ files as they must be after the run
//   editor   the editor's argv, one a line (absent: no editor may start)
//   status   the exit status (default 0)        stderr   standard error (default empty)
//   stdout   the console bytes (absent: none)
//   path     directories of work/ put on PATH   fsize    a file-size limit in bytes (POSIX)
//   env      NAME=VALUE lines added to the environment
// Files of work/ not in expected/ must come out unchanged, and no other file may appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEditors[] = {"vz",   "mifes", "mini",        "se3",   "note", "vim",
                                    "nvim", "emacs", "emacsclient", "micro", "nano", "mg",
                                    "joe",  "ne",    "kak",         "code"};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::map<std::string, std::string> files_below(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = read_file(entry.path());
  return files;
}

// Stand-ins for the editors that write their name and arguments to a log: on POSIX shell
// scripts, on Windows copies of the recording_editor program.
void install_recording_editors(const fs::path& bin) {
  fs::create_directories(bin);
  for (const char* name : kEditors) {
#ifdef _WIN32
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, bin / (std::string(name) + ".exe"));
#else
    const fs::path script = bin / name;
    write_file(script,
               "#!/bin/sh\n"
               "{ printf '%s\\n' \"${0##*/}\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
               " >> \"$REPLYPAD_EDITOR_LOG\"\n");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
#endif
  }
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(REPLYPAD_E2E_DIR) / "cases"))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, Case) {
  const fs::path fixture = fs::path(REPLYPAD_E2E_DIR) / "cases" / GetParam();
  TempDir temp;
  const fs::path run_dir = temp.path() / "run";
  const fs::path bin = temp.path() / "bin";
  const fs::path editor_log = temp.path() / "editor.log";
  fs::create_directories(run_dir);
  if (fs::exists(fixture / "work"))
    fs::copy(fixture / "work", run_dir, fs::copy_options::recursive);
  install_recording_editors(bin);

  std::vector<std::string> path_dirs;
  for (const auto& dir : lines_of(read_file(fixture / "path")))
    path_dirs.push_back((run_dir / dir).string());
  path_dirs.push_back(bin.string());

  ChildOptions options;
  options.argv = {REPLYPAD_PINNED};
  for (const auto& arg : lines_of(read_file(fixture / "args"))) options.argv.push_back(arg);
  options.directory = run_dir;
  options.environment = base_environment(path_dirs);
  options.environment["REPLYPAD_EDITOR_LOG"] = editor_log.string();
  for (const auto& setting : lines_of(read_file(fixture / "env"))) {
    const std::size_t equals = setting.find('=');
    options.environment[setting.substr(0, equals)] = setting.substr(equals + 1);
  }
  options.stdin_bytes = read_file(fixture / "keys");
  if (fs::exists(fixture / "fsize")) {
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit (RLIMIT_FSIZE) is POSIX-only";
#else
    options.file_size_limit = std::stoull(read_file(fixture / "fsize"));
#endif
  }

  const ChildResult result = run_child(options);

  const std::string status_text = read_file(fixture / "status");
  EXPECT_EQ(result.exit_status, status_text.empty() ? 0 : std::stoi(status_text));
  EXPECT_EQ(result.stderr_bytes, read_file(fixture / "stderr"));
  // Through a pipe the console bytes are part of the contract, so every case states them.
  EXPECT_EQ(result.stdout_bytes, read_file(fixture / "stdout"));

  std::map<std::string, std::string> expected = files_below(fixture / "work");
  for (const auto& [name, bytes] : files_below(fixture / "expected")) expected[name] = bytes;
  const std::map<std::string, std::string> actual = files_below(run_dir);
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

  if (fs::exists(fixture / "editor"))
    EXPECT_EQ(read_file(editor_log), read_file(fixture / "editor"));
  else
    EXPECT_FALSE(fs::exists(editor_log)) << "an editor ran: " << read_file(editor_log);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EndToEnd, ::testing::ValuesIn(case_names()),
                         [](const auto& test_case) { return test_case.param; });

}  // namespace
}  // namespace replypad::testing
