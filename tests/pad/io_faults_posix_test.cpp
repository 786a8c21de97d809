// Every file call of a whole run made to fail in turn, with EIO, ENOSPC and EINTR: whatever call
// fails, the PAD file gets the whole template or keeps its former bytes, and the run says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "driver/run.hpp"
#include "pad/pad_journal.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"
#include "support/fakes.hpp"
#include "support/faulty_calls.hpp"
#include "support/fixture_files.hpp"
#include "writers/hosts.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPadName = "reply.pad";
const std::string kFormerLines = "old 1\r\nold 2\r\nold 3\r\n";

// One run to fail call by call: a host's shipped example, or an end-to-end case.
struct HostCase {
  std::string name;
  Files files;  // what the run directory starts with
  std::vector<std::string> args;
  std::string keys;
  std::vector<std::string> path;  // directories of the run directory put on PATH
};

std::vector<HostCase> host_cases() {
  const fs::path examples = fs::path(REPLYPAD_E2E_DIR).parent_path().parent_path() / "examples";
  std::vector<HostCase> cases;
  for (const Host& host : hosts()) {
    Files files = files_below(examples / host.name);
    HostCase run{std::string(host.name), {}, lines_of(files["args"]), files["key"], {}};
    files.erase("args");
    files.erase("key");
    run.files = std::move(files);
    cases.push_back(std::move(run));
  }
  // Control files in another letter case and on PATH: the directory listings join the calls.
  for (const char* name : {"control_files_any_case", "control_files_on_path"}) {
    Files fixture = merged_case(name);
    cases.push_back({name, files_in(fixture, "work"), lines_of(fixture["args"]), fixture["keys"],
                     lines_of(fixture["path"])});
  }
  return cases;
}

// So that the test's name in the listing says the run, not the bytes of the row.
void PrintTo(const HostCase& host, std::ostream* out) { *out << host.name; }

struct Start {
  const char* name;
  std::optional<std::string> pad;  // none: no PAD file yet
};

const Start kStarts[] = {
    {"no PAD file", std::nullopt},
    {"a PAD file", kFormerLines},
    {"a PAD file ending in Ctrl-Z", kFormerLines + "\x1a"},
};

constexpr int kErrors[] = {EIO, ENOSPC, EINTR};

// What a run leaves that the user sees.
struct Outcome {
  int status = -1;
  std::string errors;
  std::optional<std::string> pad;
  bool journal_left = false;
  std::vector<std::string> commands;  // the editor's command line, when one was started
  std::string console;
};

// The fixture's run directory, made the current one, and the run of the program in it.
class RunDirectory {
 public:
  explicit RunDirectory(const HostCase& host)
      : host_(host), dir_(temp_.path() / "run"), former_directory_(fs::current_path()) {
    // Control files are looked for on PATH after the current directory, as the harness sets it.
    for (const auto& directory : host.path) search_path_ += (dir_ / directory).string() + ":";
    search_path_ += dir_.string();
    fs::create_directories(dir_);
    // QK.CTL is looked for in the current directory first, where the log viewer starts us.
    fs::current_path(dir_);
  }
  ~RunDirectory() { fs::current_path(former_directory_); }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;

  // The fixture's files afresh, with the PAD file as `start` says.
  void reset(const Start& start) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    write_files(dir_, host_.files);
    fs::remove(dir_ / kPadName);
    if (start.pad) write_file(dir_ / kPadName, *start.pad);
  }

  Outcome run_program() {
    FakeTerminal terminal(host_.keys);
    const std::unique_ptr<FileSystem> files = make_system_file_system();
    FakeClock clock;
    FakeEnvironment environment;
    environment.values["PATH"] = search_path_;
    environment.values["VISUAL"] = "vi";  // the examples name no editor
    FakeProcessRunner processes;
    StringOut output, errors;
    Services services{terminal, *files, clock, environment, processes, errors};
    Outcome outcome;
    outcome.status = run(host_.args, services, output);
    outcome.errors = errors.text;
    if (fs::exists(dir_ / kPadName)) outcome.pad = read_file(dir_ / kPadName);
    outcome.journal_left = fs::exists(dir_ / journal_path(kPadName));
    outcome.commands = processes.commands;
    outcome.console = terminal.output;
    return outcome;
  }

 private:
  const HostCase& host_;
  TempDir temp_;
  fs::path dir_;
  fs::path former_directory_;
  std::string search_path_;
};

std::string describe(const std::optional<std::string>& pad) {
  return pad ? ::testing::PrintToString(*pad) : "(no file)";
}

// What is wrong with `got`, a run in which one call failed with `error`; empty when nothing.
// `clean` is the outcome without a fault, `before` the PAD file before the run.
std::string problems(const Outcome& got, const Outcome& clean,
                     const std::optional<std::string>& before, int error) {
  std::string wrong;
  auto expect = [&](bool holds, const std::string& what) {
    if (!holds) wrong += "\n  " + what;
  };
  const std::vector<std::string> error_lines = lines_of(got.errors);
  expect(!got.journal_left, "the journal was left behind");
  if (error == EINTR) {
    // A signal that ends nothing is no failure: the run is the clean one.
    expect(got.status == 0, "exit status " + std::to_string(got.status) + ", not 0");
    expect(got.errors.empty(), "standard error: " + got.errors);
    expect(got.pad == clean.pad, "PAD file " + describe(got.pad) + ", not " + describe(clean.pad));
    expect(got.commands == clean.commands, "the editor's command line differs");
    expect(got.console == clean.console, "the console output differs");
  } else if (got.status == 1) {
    expect(error_lines.size() == 1 && got.errors.back() == '\n',
           "not one error line: " + got.errors);
    expect(got.errors.find(std::strerror(error)) != std::string::npos,
           "the error line does not give the reason: " + got.errors);
    expect(got.pad == before, "PAD file " + describe(got.pad) + ", not " + describe(before));
    expect(got.commands.empty(), "an editor was started after a failure");
  } else if (got.status == 0) {
    // A call whose failure the run may pass over, the template whole all the same: any close
    // (the descriptor is gone either way; the PAD file's comes after its commit), a poll (the
    // read tells), the open or fstat of a control file (the case-blind search finds it again),
    // the stats of the same-file guard and of the journal before the lock (looked at again
    // under it), and the reads of the PAD file's line count (the editor's first line only).
    // A failed read of QK.CTL loses its EDIT: line, which shows as the note of no editor.
    expect(got.pad == clean.pad, "PAD file " + describe(got.pad) + ", not " + describe(clean.pad));
    expect(error_lines.size() <= 1 && got.errors.find("cannot") == std::string::npos,
           "standard error of a run that went on: " + got.errors);
  } else {
    expect(false, "exit status " + std::to_string(got.status));
  }
  return wrong;
}

class IoFaults : public ::testing::TestWithParam<HostCase> {};

TEST_P(IoFaults, EveryFailingCallLeavesTheWholeTemplateOrTheFormerBytes) {
  const HostCase& host = GetParam();
  RunDirectory run_dir(host);
  FaultyCalls calls;
  int reported = 0;
  for (const Start& start : kStarts) {
    SCOPED_TRACE(start.name);
    run_dir.reset(start);
    calls.fail_call(0, 0);
    const Outcome clean = run_dir.run_program();
    const std::vector<std::string> clean_calls = calls.log();
    ASSERT_EQ(clean.status, 0) << clean.errors;
    ASSERT_EQ(clean.errors, "");
    ASSERT_FALSE(clean.journal_left);
    ASSERT_FALSE(clean.commands.empty());
    // The reference: the former bytes, less a closing Ctrl-Z, and a template after them.
    std::string kept = start.pad.value_or("");
    if (!kept.empty() && kept.back() == '\x1a') kept.pop_back();
    ASSERT_TRUE(clean.pad);
    ASSERT_GT(clean.pad->size(), kept.size());
    ASSERT_EQ(clean.pad->substr(0, kept.size()), kept);

    for (const int error : kErrors) {
      for (std::size_t k = 1; k <= clean_calls.size(); ++k) {
        run_dir.reset(start);
        calls.fail_call(k, error);
        const Outcome got = run_dir.run_program();
        ASSERT_TRUE(calls.failed()) << "call " << k << " (" << clean_calls[k - 1]
                                    << ") was not made: the calls differ from run to run";
        const std::string wrong = problems(got, clean, start.pad, error);
        if (wrong.empty()) continue;
        ADD_FAILURE() << "call " << k << " of " << clean_calls.size() << ", " << clean_calls[k - 1]
                      << ", failed with " << std::strerror(error) << ": exit " << got.status
                      << wrong;
        if (++reported == 20) FAIL() << "and more: stopped";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, IoFaults, ::testing::ValuesIn(host_cases()),
                         [](const auto& host) { return host.param.name; });

}  // namespace
}  // namespace replypad::testing
