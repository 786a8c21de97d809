// Every file call of a run made to fail in turn, with EIO, ENOSPC and EINTR: of a whole run, of
// one that first takes back what a dead run left, of --recover, and a second failure inside the
// rollback of the first. Whatever fails, the PAD file gets the whole template or keeps its former
// bytes, or, when the take-back itself fails, what the dead run left with its journal for a later
// run to take back; and the run says which.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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
const std::string kJournalName = journal_path(kPadName);
const std::string kTornPrefix = std::string(kPadName) + ".torn-";
const std::string kFormerLines = "old 1\r\nold 2\r\nold 3\r\n";
const std::vector<std::string> kRecover = {"--recover", kPadName};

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
  const char* name;                // as a test's name
  std::optional<std::string> pad;  // the user's PAD file; none: no file yet
  // A run died in the middle of its template after `pad`: the first half of the template and
  // the run's journal are there.
  bool dead_run = false;
};

const Start kStarts[] = {
    {"no_pad_file", std::nullopt},
    {"pad_file", kFormerLines},
    {"pad_file_ending_in_ctrl_z", kFormerLines + "\x1a"},
    {"dead_run_without_pad_file_before", std::nullopt, true},
    {"dead_run_after_pad_file", kFormerLines, true},
    {"dead_run_over_closing_ctrl_z", kFormerLines + "\x1a", true},
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

constexpr int kErrors[] = {EIO, ENOSPC, EINTR};

// The former bytes an append keeps: all but a closing Ctrl-Z, which the template overwrites.
std::string kept_part(const std::optional<std::string>& pad) {
  std::string kept = pad.value_or("");
  if (!kept.empty() && kept.back() == '\x1a') kept.pop_back();
  return kept;
}

// What a run leaves that the user sees.
struct Outcome {
  int status = -1;
  std::string errors;
  std::optional<std::string> pad;
  std::optional<std::string> journal;       // the journal left, when one is
  bool dead_runs_journal = false;           // it is the one the dead run left
  std::map<std::string, std::string> torn;  // the private torn-bytes files by name
  bool torn_shared = false;                 // a torn-bytes file that others may read
  std::vector<std::string> commands;        // the editor's command line, when one was started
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

  // The fixture's files afresh, with the PAD file as `start` says; a dead run's leftovers hold
  // the first half of `template_bytes`. Makes file calls of its own: before any are to fail.
  void reset(const Start& start, const std::string& template_bytes = {}) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    write_files(dir_, host_.files);
    fs::remove(dir_ / kPadName);
    dead_journal_.clear();
    if (!start.dead_run) {
      if (start.pad) write_file(dir_ / kPadName, *start.pad);
      return;
    }
    const std::string former = start.pad.value_or("");
    write_file(dir_ / kPadName, kept_part(former) + dead_run_bytes(template_bytes));
    const std::unique_ptr<FileSystem> files = make_system_file_system();
    Result<OpenedPad> opened = files->open_pad(kPadName, PadOpen::existing);
    ASSERT_TRUE(opened);
    const PadJournal journal{opened->file->identity(), *files->canonical_path(kPadName),
                             former.size(), kept_part(former) != former, !start.pad.has_value()};
    (void)opened->file->close();
    dead_journal_ = journal_text(journal);
    write_file(dir_ / kJournalName, dead_journal_);
    fs::permissions(dir_ / kJournalName, fs::perms::owner_read | fs::perms::owner_write);
  }

  // What the dead run had written of its template.
  static std::string dead_run_bytes(const std::string& template_bytes) {
    return template_bytes.substr(0, template_bytes.size() / 2);
  }

  Outcome run_program(const std::vector<std::string>& args) {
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
    outcome.status = run(args, services, output);
    outcome.errors = errors.text;
    if (fs::exists(dir_ / kPadName)) outcome.pad = read_file(dir_ / kPadName);
    if (fs::exists(dir_ / kJournalName)) outcome.journal = read_file(dir_ / kJournalName);
    outcome.dead_runs_journal = outcome.journal && *outcome.journal == dead_journal_;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(kTornPrefix)) continue;
      outcome.torn[name] = read_file(entry.path());
      if ((entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all)) !=
          fs::perms::none)
        outcome.torn_shared = true;
    }
    outcome.commands = processes.commands;
    outcome.console = terminal.output;
    return outcome;
  }
  Outcome run_program() { return run_program(host_.args); }

 private:
  const HostCase& host_;
  TempDir temp_;
  fs::path dir_;
  fs::path former_directory_;
  std::string search_path_;
  std::string dead_journal_;  // the journal the dead run left; empty when none
};

std::string describe(const std::optional<std::string>& pad) {
  return pad ? ::testing::PrintToString(*pad) : "(no file)";
}

// What a start is and what a run from it without a fault did.
struct Reference {
  const Start& start;
  Outcome clean;
  std::string template_bytes;       // what a run appends after the start's PAD file
  std::optional<std::string> dead;  // the PAD file as the dead run left it, when one did
  std::string dead_torn;            // what a take-back cuts off of it
  std::vector<std::string> calls;
};

// A clean run of `args` from `start`, with the PAD file, the template and the calls it makes.
Reference reference_run(RunDirectory& run_dir, FaultyCalls& calls, const Start& start,
                        const std::vector<std::string>& args) {
  Reference reference{start, {}, {}, std::nullopt, {}, {}};
  // The dead run's template is the one a run from the same PAD file writes.
  calls.fail_call(0, 0);
  run_dir.reset({start.name, start.pad});
  const Outcome appended = run_dir.run_program();
  EXPECT_EQ(appended.status, 0) << appended.errors;
  reference.template_bytes = appended.pad.value_or("").substr(kept_part(start.pad).size());
  if (start.dead_run) {
    reference.dead_torn = RunDirectory::dead_run_bytes(reference.template_bytes);
    reference.dead = kept_part(start.pad) + reference.dead_torn;
  }
  run_dir.reset(start, reference.template_bytes);
  calls.fail_call(0, 0);
  reference.clean = run_dir.run_program(args);
  reference.calls = calls.log();
  return reference;
}

// The run directory as `start` says, then a run of `args` in which the calls `which` fail.
Outcome run_failing(RunDirectory& run_dir, FaultyCalls& calls, const Reference& reference,
                    const std::vector<std::string>& args, std::set<std::size_t> which, int error) {
  calls.fail_call(0, 0);
  run_dir.reset(reference.start, reference.template_bytes);
  calls.fail_calls(std::move(which), error);
  return run_dir.run_program(args);
}

// The error lines of `got`: those the clean run did not write too (a take-back's notice).
std::vector<std::string> own_lines(const Outcome& got, const Outcome& clean) {
  const std::vector<std::string> clean_lines = lines_of(clean.errors);
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(got.errors))
    if (std::find(clean_lines.begin(), clean_lines.end(), line) == clean_lines.end())
      lines.push_back(line);
  return lines;
}

// The PAD file as a take-back that stopped part way leaves it: the dead run's bytes, whole or
// cut no shorter than the former file, or the former file back, its journal not yet gone.
bool as_the_dead_run_left(const Outcome& got, const Reference& reference) {
  const std::optional<std::string>& former = reference.start.pad;
  return reference.dead &&
         (got.pad == former || (got.pad && reference.dead->starts_with(*got.pad) &&
                                got.pad->size() >= former.value_or("").size()));
}

// What is wrong with what the dead run left, after `got`: its journal may stay only with its
// bytes, whole or cut no shorter than the former file, and once they are gone from the PAD file
// they are in a private torn-bytes file. `own_journal`: the run's own journal may have stayed (a
// rollback that could not be finished), which the caller judges, and been taken back since,
// keeping what it cut.
std::string dead_run_problems(const Outcome& got, const Reference& reference,
                              bool own_journal = false) {
  std::string wrong;
  const auto expect = [&](bool holds, const std::string& what) {
    if (!holds) wrong += "\n  " + what;
  };
  if (got.torn_shared) wrong += "\n  a torn-bytes file that others may read";
  const bool dead_journal = got.dead_runs_journal;
  if (got.journal && !dead_journal && !own_journal) wrong += "\n  the journal was left behind";
  if (!reference.dead) {
    expect(got.torn.empty() || own_journal, "a torn-bytes file was made");
    return wrong;
  }
  const std::string& dead = *reference.dead;
  // This run's journal, which holds the same as the dead run's, may stay with its own template.
  if (dead_journal && !own_journal)
    expect(as_the_dead_run_left(got, reference), "the journal stays, but the PAD file holds " +
                                                     describe(got.pad) +
                                                     ", not what the dead run left");
  if (!(dead_journal && got.pad == dead))
    expect(std::any_of(got.torn.begin(), got.torn.end(),
                       [&](const auto& torn) { return torn.second == reference.dead_torn; }),
           "the dead run's bytes are gone, and no torn-bytes file holds them");
  return wrong;
}

// What is wrong with `got`, a run of the append in which calls failed with `error`; empty when
// nothing.
std::string problems(const Outcome& got, const Reference& reference, int error) {
  const Outcome& clean = reference.clean;
  const std::optional<std::string>& before = reference.start.pad;
  std::string wrong;
  auto expect = [&](bool holds, const std::string& what) {
    if (!holds) wrong += "\n  " + what;
  };
  const std::vector<std::string> error_lines = own_lines(got, clean);
  wrong += dead_run_problems(got, reference);
  if (error == EINTR) {
    // A signal that ends nothing is no failure: the run is the clean one.
    expect(got.status == 0, "exit status " + std::to_string(got.status) + ", not 0");
    expect(got.errors == clean.errors, "standard error: " + got.errors);
    expect(got.pad == clean.pad, "PAD file " + describe(got.pad) + ", not " + describe(clean.pad));
    expect(got.commands == clean.commands, "the editor's command line differs");
    expect(got.console == clean.console, "the console output differs");
  } else if (got.status == 1) {
    expect(error_lines.size() == 1 && got.errors.back() == '\n',
           "not one error line: " + got.errors);
    expect(got.errors.find(std::strerror(error)) != std::string::npos,
           "the error line does not give the reason: " + got.errors);
    // A take-back that failed leaves what the dead run left, which dead_run_problems judged.
    if (!got.journal)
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
    expect(!got.journal, "the journal was left behind by a run that succeeded");
    expect(error_lines.size() <= 1 && got.errors.find("cannot") == std::string::npos,
           "standard error of a run that went on: " + got.errors);
  } else {
    expect(false, "exit status " + std::to_string(got.status));
  }
  return wrong;
}

// After a run that left a journal: a later run without faults finds it and ends as a clean run
// from the start would. `own_journal`: as for dead_run_problems.
std::string later_run_problems(RunDirectory& run_dir, FaultyCalls& calls,
                               const std::vector<std::string>& args, const Reference& reference,
                               bool own_journal = false) {
  calls.fail_call(0, 0);
  const Outcome later = run_dir.run_program(args);
  std::string wrong;
  if (later.status != 0)
    wrong += "\n  a later run: exit status " + std::to_string(later.status) + ": " + later.errors;
  if (later.pad != reference.clean.pad)
    wrong += "\n  after a later run the PAD file holds " + describe(later.pad) + ", not " +
             describe(reference.clean.pad);
  if (later.journal) wrong += "\n  a later run left the journal";
  return wrong + dead_run_problems(later, reference, own_journal);
}

class IoFaults : public ::testing::TestWithParam<HostCase> {};

TEST_P(IoFaults, EveryFailingCallLeavesTheWholeTemplateOrTheFormerBytes) {
  const HostCase& host = GetParam();
  RunDirectory run_dir(host);
  FaultyCalls calls;
  int reported = 0;
  for (const Start& start : kStarts) {
    // The take-back of what a dead run left is the same before every host's template: one
    // host's runs make every call of it.
    if (start.dead_run && host.name != "rtb") continue;
    SCOPED_TRACE(start.name);
    const Reference reference = reference_run(run_dir, calls, start, host.args);
    const Outcome& clean = reference.clean;
    ASSERT_EQ(clean.status, 0) << clean.errors;
    // A clean run says only that it took back what a dead run left.
    ASSERT_EQ(lines_of(clean.errors).size(), start.dead_run ? 1u : 0u) << clean.errors;
    ASSERT_FALSE(clean.journal);
    ASSERT_FALSE(clean.commands.empty());
    // The reference: the former bytes, less a closing Ctrl-Z, and a template after them.
    const std::string kept = kept_part(start.pad);
    ASSERT_TRUE(clean.pad);
    ASSERT_GT(clean.pad->size(), kept.size());
    ASSERT_EQ(clean.pad->substr(0, kept.size()), kept);
    ASSERT_EQ(dead_run_problems(clean, reference), "");

    for (const int error : kErrors) {
      for (std::size_t k = 1; k <= reference.calls.size(); ++k) {
        const Outcome got = run_failing(run_dir, calls, reference, host.args, {k}, error);
        ASSERT_TRUE(calls.failed()) << "call " << k << " (" << reference.calls[k - 1]
                                    << ") was not made: the calls differ from run to run";
        std::string wrong = problems(got, reference, error);
        if (got.journal) wrong += later_run_problems(run_dir, calls, host.args, reference);
        if (wrong.empty()) continue;
        ADD_FAILURE() << "call " << k << " of " << reference.calls.size() << ", "
                      << reference.calls[k - 1] << ", failed with " << std::strerror(error)
                      << ": exit " << got.status << wrong;
        if (++reported == 20) FAIL() << "and more: stopped";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, IoFaults, ::testing::ValuesIn(host_cases()),
                         [](const auto& host) { return host.param.name; });

HostCase rtb_example() {
  for (HostCase& host : host_cases())
    if (host.name == "rtb") return host;
  ADD_FAILURE() << "no rtb example";
  return {};
}

// Whether a log line is a call on the files a rollback or a take-back works on: the PAD file,
// its journal, a torn-bytes file, or their directory (named as the run directory).
bool on_pad_files(const std::string& call) {
  const std::string file = call.substr(call.find(' ') + 1);
  return call.find(' ') != std::string::npos && (file == kPadName || file == kJournalName ||
                                                 file.starts_with(kTornPrefix) || file == "run");
}

// A second failure while the first is dealt with: the k-th call fails, and then the m-th, one of
// the calls on the PAD files that the run makes after the first failure (the rollback's, or the
// failed take-back's own tidying up). What cannot be put back is left with this run's journal,
// the run says that --recover puts it back, and it does.
class IoFaultsTwice : public ::testing::TestWithParam<Start> {};

TEST_P(IoFaultsTwice, SecondFailureInsideTheRollbackLeavesWhatRecoverPutsBack) {
  const HostCase host = rtb_example();
  RunDirectory run_dir(host);
  FaultyCalls calls;
  int reported = 0;
  std::size_t rolled_back_twice = 0;
  {
    const Start& start = GetParam();
    const Reference reference = reference_run(run_dir, calls, start, host.args);
    ASSERT_EQ(reference.clean.status, 0) << reference.clean.errors;
    for (std::size_t k = 1; k <= reference.calls.size(); ++k) {
      (void)run_failing(run_dir, calls, reference, host.args, {k}, EIO);
      const std::vector<std::string> after_first = calls.log();
      for (std::size_t m = k + 1; m <= after_first.size(); ++m) {
        if (!on_pad_files(after_first[m - 1])) continue;
        const Outcome got = run_failing(run_dir, calls, reference, host.args, {k, m}, EIO);
        ASSERT_TRUE(calls.failed())
            << "calls " << k << " and " << m << " were not made: the calls differ from run to run";
        std::string wrong = dead_run_problems(got, reference, true);
        const auto expect = [&](bool holds, const std::string& what) {
          if (!holds) wrong += "\n  " + what;
        };
        if (got.status == 0) {
          expect(got.pad == reference.clean.pad && !got.journal,
                 "a run that succeeded left the PAD file " + describe(got.pad));
        } else {
          expect(got.status == 1, "exit status " + std::to_string(got.status));
          expect(got.errors.find(std::strerror(EIO)) != std::string::npos,
                 "no line gives the reason: " + got.errors);
          // A file the run made and could not remove again is left empty: nothing is lost.
          if (!got.journal)
            expect(got.pad == start.pad || (!start.pad && got.pad == ""),
                   "PAD file " + describe(got.pad) + ", not " + describe(start.pad) +
                       " or the whole template");
        }
        // This run's journal: the dead run's holds the same, but stays only with its bytes.
        if (got.journal && !(got.dead_runs_journal && as_the_dead_run_left(got, reference))) {
          ++rolled_back_twice;
          expect(got.errors.find("replypad --recover '" + std::string(kPadName) + "'") !=
                     std::string::npos,
                 "the journal stays, but the run does not say that --recover puts it back: " +
                     got.errors);
          // --recover puts back the former bytes; a later run then appends as a clean one.
          calls.fail_call(0, 0);
          const Outcome recovered = run_dir.run_program(kRecover);
          expect(recovered.status == 0, "--recover: " + recovered.errors);
          expect(recovered.pad == start.pad && !recovered.journal,
                 "after --recover the PAD file holds " + describe(recovered.pad));
          wrong += later_run_problems(run_dir, calls, host.args, reference, true);
        } else if (got.journal) {
          wrong += later_run_problems(run_dir, calls, host.args, reference);
        }
        if (wrong.empty()) continue;
        ADD_FAILURE() << "calls " << k << " (" << reference.calls[k - 1] << ") and " << m << " ("
                      << after_first[m - 1] << ") failed: exit " << got.status << wrong;
        if (++reported == 20) FAIL() << "and more: stopped";
      }
    }
  }
  // Some second failures must leave this run's journal, or the test proves nothing about it.
  EXPECT_GT(rolled_back_twice, 0u);
}

INSTANTIATE_TEST_SUITE_P(Starts, IoFaultsTwice, ::testing::ValuesIn(kStarts),
                         [](const auto& start) { return std::string(start.param.name); });

// Every call of --recover on what a dead run left fails in turn: the PAD file is put back, or
// --recover says why not and leaves the journal, which a later --recover takes back.
TEST(IoFaultsRecover, EveryFailingCallOfRecoverLeavesWhatALaterRecoverPutsBack) {
  const HostCase host = rtb_example();
  RunDirectory run_dir(host);
  FaultyCalls calls;
  int reported = 0;
  for (const Start& start : kStarts) {
    if (!start.dead_run) continue;
    SCOPED_TRACE(start.name);
    const Reference reference = reference_run(run_dir, calls, start, kRecover);
    const Outcome& clean = reference.clean;
    ASSERT_EQ(clean.status, 0) << clean.errors;
    ASSERT_EQ(clean.pad, start.pad);
    ASSERT_EQ(lines_of(clean.errors).size(), 1u) << clean.errors;
    ASSERT_EQ(dead_run_problems(clean, reference), "");
    for (const int error : kErrors) {
      for (std::size_t k = 1; k <= reference.calls.size(); ++k) {
        const Outcome got = run_failing(run_dir, calls, reference, kRecover, {k}, error);
        ASSERT_TRUE(calls.failed()) << "call " << k << " (" << reference.calls[k - 1]
                                    << ") was not made: the calls differ from run to run";
        std::string wrong = dead_run_problems(got, reference);
        const auto expect = [&](bool holds, const std::string& what) {
          if (!holds) wrong += "\n  " + what;
        };
        if (error == EINTR || got.status == 0) {
          expect(got.status == 0 && got.errors == clean.errors,
                 "exit " + std::to_string(got.status) + ": " + got.errors);
          expect(got.pad == start.pad && !got.journal,
                 "PAD file " + describe(got.pad) + ", not " + describe(start.pad));
        } else {
          const std::vector<std::string> lines = own_lines(got, clean);
          expect(got.status == 1, "exit status " + std::to_string(got.status));
          expect(lines.size() == 1 &&
                     lines[0].starts_with("replypad: cannot recover PAD file 'reply.pad': ") &&
                     lines[0].find(std::strerror(error)) != std::string::npos,
                 "not one error line that gives the reason: " + got.errors);
          if (!got.journal)
            expect(got.pad == start.pad,
                   "PAD file " + describe(got.pad) + ", not " + describe(start.pad));
          // A later --recover finishes what this one could not.
          calls.fail_call(0, 0);
          const Outcome later = run_dir.run_program(kRecover);
          expect(later.status == 0, "a later --recover: " + later.errors);
          expect(later.pad == start.pad && !later.journal,
                 "after a later --recover the PAD file holds " + describe(later.pad));
          wrong += dead_run_problems(later, reference);
        }
        if (wrong.empty()) continue;
        ADD_FAILURE() << "call " << k << " of " << reference.calls.size() << ", "
                      << reference.calls[k - 1] << ", failed with " << std::strerror(error)
                      << ": exit " << got.status << wrong;
        if (++reported == 20) FAIL() << "and more: stopped";
      }
    }
  }
}

}  // namespace
}  // namespace replypad::testing
