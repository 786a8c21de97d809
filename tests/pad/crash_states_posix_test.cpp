// The machine stopping at any moment of an append, of its rollback or of a take-back: every
// state that ext4 in its ordered mode could leave, built from the file calls of a real run, is put
// back by --recover to the former bytes or to them and one whole template, with nothing cut off
// lost and no journal left, and the next run appends its own template whole.
#include "support/crash_states_posix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver/run.hpp"
#include "pad/pad_journal.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"
#include "support/fakes.hpp"
#include "support/faulty_calls.hpp"
#include "support/recording_calls_posix.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPadName = "reply.pad";
const std::string kJournalName = journal_path(kPadName);
const std::string kTornPrefix = std::string(kPadName) + ".torn-";
const std::string kShortArticle = "Subject : hello\r\nbody\r\n";
const std::vector<std::string> kAppend = {"-rtb", "-fGENE0042TARO000001", "article.txt", kPadName};
// The run after --recover quotes a short article of its own, whatever the scenario's.
const std::vector<std::string> kNextAppend = {"-rtb", "-fGENE0042TARO000001", "next.txt", kPadName};
const std::vector<std::string> kRecover = {"--recover", kPadName};

// Years of replies: a template after them crosses a page boundary of the file.
const std::string kFormerLines = [] {
  std::string lines;
  for (int i = 1; lines.size() < 4000; ++i) lines += "old reply " + std::to_string(i) + "\r\n";
  return lines;
}();

// Long enough for several flushes of the PAD buffer (1 MiB each).
std::string long_article() {
  std::string article = "Subject : a long thread\r\n";
  for (int i = 0; article.size() < (5u << 19); ++i)
    article += "line " + std::to_string(i) + " of a long thread, quoted whole\r\n";
  return article;
}

struct Scenario {
  std::string name{};
  std::optional<std::string> former{};  // the PAD file before it all; none: no file yet
  std::string article = kShortArticle;
  // A run that died before the recorded one left the first half of its template after the
  // former bytes, and its journal.
  bool dead_run = false;
  std::vector<std::string> args = kAppend;  // the recorded run's
  // The first call of this log line (as FaultyCalls writes it) fails with `error`.
  std::string failing_call{};
  int error = 0;
  // When set, the recorded run's editor edits a UTF-8 copy of the PAD file: the former first
  // line becomes this text, which the run then puts back over the former bytes in place.
  std::string edit{};
};

std::vector<Scenario> scenarios() {
  return {
      {.name = "first_template", .former = std::nullopt},
      {.name = "append", .former = kFormerLines},
      {.name = "append_over_ctrl_z", .former = kFormerLines + "\x1a"},
      {.name = "long_append", .former = kFormerLines, .article = long_article()},
      // The append fails after the run created the file, which its rollback removes again.
      {.name = "rollback_of_created_file_unwritten",
       .former = std::nullopt,
       .failing_call = "pwrite reply.pad",
       .error = ENOSPC},
      {.name = "rollback_of_created_file_written",
       .former = std::nullopt,
       .failing_call = "fsync reply.pad",
       .error = EIO},
      {.name = "take_back_by_recover",
       .former = kFormerLines + "\x1a",
       .dead_run = true,
       .args = kRecover},
      {.name = "take_back_of_created_file_by_recover",
       .former = std::nullopt,
       .dead_run = true,
       .args = kRecover},
      {.name = "take_back_before_an_append", .former = kFormerLines, .dead_run = true},
      {.name = "rewrite_from_the_utf8_copy", .former = kFormerLines, .edit = "：返信テスト"},
  };
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The former bytes an append keeps: all but a closing Ctrl-Z, which the template overwrites.
std::string kept_part(const std::optional<std::string>& former) {
  std::string kept = former.value_or("");
  if (!kept.empty() && kept.back() == '\x1a') kept.pop_back();
  return kept;
}

std::optional<std::string> pad_in(const DiskFiles& files) {
  const auto pad = files.find(kPadName);
  if (pad == files.end()) return std::nullopt;
  return pad->second.bytes;
}

std::string describe(const std::optional<std::string>& pad) {
  if (!pad) return "(no file)";
  if (pad->size() > 200) return std::to_string(pad->size()) + " bytes";
  return ::testing::PrintToString(*pad);
}

struct Ran {
  int status = -1;
  std::string errors;
};

// What the editor changes in the copy: its first line becomes `edit`.
void edit_copy(const fs::path& copy, const std::string& edit) {
  std::string text = read_file(copy);
  text.replace(0, text.find('\n'), edit);
  write_file(copy, text);
}

// One run in-process, in `directory`, where the control files are looked for first. `edit`:
// what the editor does to the UTF-8 copy, when the run gives it one.
Ran run_in(const fs::path& directory, const std::vector<std::string>& args,
           const std::string& edit = {}) {
  const fs::path former_directory = fs::current_path();
  fs::current_path(directory);
  FakeTerminal terminal("0");
  const std::unique_ptr<FileSystem> files = make_system_file_system();
  FakeClock clock;
  FakeEnvironment environment;
  environment.values["PATH"] = directory.string();
  FakeProcessRunner processes;
  if (!edit.empty())
    processes.while_running = [&] {
      edit_copy(directory / (std::string(kPadName) + ".utf8.txt"), edit);
    };
  StringOut output, errors;
  Services services{terminal, *files, clock, environment, processes, errors};
  Ran ran;
  ran.status = run(args, services, output);
  ran.errors = errors.text;
  fs::current_path(former_directory);
  return ran;
}

// The journal a run writes for the PAD file in `directory`, as it is now.
std::string journal_for(const fs::path& directory, const PadJournal& shape) {
  const std::unique_ptr<FileSystem> files = make_system_file_system();
  const std::string pad = (directory / kPadName).string();
  PadJournal journal = shape;
  journal.path = *files->canonical_path(pad);
  if (Result<OpenedPad> opened = files->open_pad(pad, PadOpen::existing)) {
    journal.identity = opened->file->identity();
    (void)opened->file->close();
  }
  return journal_text(journal);
}

// The run directory's files before the recorded run; with what a dead run left, when the
// scenario has one (its journal names the PAD file in `directory`).
void make_start(const fs::path& directory, const Scenario& scenario,
                const std::string& template_bytes) {
  fs::create_directories(directory);
  // With an edit every run gives its editor a copy; only the recorded run's editor changes it.
  write_file(directory / "QK.CTL",
             scenario.edit.empty() ? "EDIT:\r\n" : "EDIT:nano\r\nEDITUTF8:ON\r\n");
  // No date or time in the template, so that every run writes the same bytes.
  write_file(directory / "QKRTB.CTL", "PAD:ON\r\nINYOU:> \r\nSANSYO:ON\r\n");
  write_file(directory / "article.txt", scenario.article);
  write_file(directory / "next.txt", kShortArticle);
  if (!scenario.dead_run) {
    if (scenario.former) write_file(directory / kPadName, *scenario.former);
    return;
  }
  const std::string former = scenario.former.value_or("");
  write_file(directory / kPadName,
             kept_part(former) + template_bytes.substr(0, template_bytes.size() / 2));
  write_file(directory / kJournalName,
             journal_for(directory, {"", "", former.size(), kept_part(former) != former,
                                     !scenario.former.has_value()}));
  fs::permissions(directory / kJournalName, fs::perms::owner_read | fs::perms::owner_write);
}

// The same for a rewrite's journal whose former bytes did not all reach the disk: its lines name
// the file here, and what came of its bytes stays as it is.
std::string unfinished_journal_for(const fs::path& directory, const PadJournal& parsed,
                                   const std::string& text) {
  const std::unique_ptr<FileSystem> files = make_system_file_system();
  const std::string pad = (directory / kPadName).string();
  std::string identity = parsed.identity;
  if (Result<OpenedPad> opened = files->open_pad(pad, PadOpen::existing)) {
    identity = opened->file->identity();
    (void)opened->file->close();
  }
  const std::size_t check = text.find("\ncheck ") + 1;
  std::string lines = text.substr(0, check);
  const auto swap = [&lines](const std::string& from, const std::string& to) {
    lines.replace(lines.find(from), from.size(), to);
  };
  swap("\nfile " + parsed.identity + "\n", "\nfile " + identity + "\n");
  swap("\npath " + parsed.path + "\n", "\npath " + *files->canonical_path(pad) + "\n");
  char sum[9];
  std::snprintf(sum, sizeof sum, "%08x", crc32(lines));
  return lines + "check " + sum + "\n" + text.substr(text.find('\n', check) + 1);
}

// A crash state in a directory of its own; the files that are as they were before the run are
// links to those of `recorded`. A journal that names the recorded run's PAD file is made to name
// the file here, which is that file in this state.
void materialise(const fs::path& directory, const DiskFiles& files, const fs::path& recorded,
                 const DiskFiles& before, const std::string& recorded_pad) {
  fs::create_directories(directory);
  DiskFiles written;
  for (const auto& [name, file] : files) {
    const auto unchanged = before.find(name);
    if (unchanged != before.end() && unchanged->second == file && !name.starts_with(kPadName))
      fs::create_hard_link(recorded / name, directory / name);
    else
      written.emplace(name, file);
  }
  write_disk_files(directory, written);
  const auto journal = files.find(kJournalName);
  if (journal == files.end()) return;
  const std::optional<PadJournal> parsed = parse_journal(journal->second.bytes);
  if (!parsed || parsed->path != recorded_pad) return;
  write_file(directory / kJournalName,
             parsed->finished ? journal_for(directory, *parsed)
                              : unfinished_journal_for(directory, *parsed, journal->second.bytes));
  fs::permissions(directory / kJournalName, static_cast<fs::perms>(journal->second.mode));
}

// The PAD file, its journal and its torn-bytes files: all that a run may change.
DiskFiles pad_files_of(const fs::path& directory) {
  DiskFiles files = files_of(directory);
  std::erase_if(files, [](const auto& file) { return !file.first.starts_with(kPadName); });
  return files;
}

std::vector<std::pair<std::string, DiskFile>> torn_files(const DiskFiles& files) {
  std::vector<std::pair<std::string, DiskFile>> torn;
  for (const auto& [name, file] : files)
    if (name.starts_with(kTornPrefix)) torn.emplace_back(name, file);
  return torn;
}

// The journal a state holds, when it holds one that reads as a journal.
std::optional<PadJournal> journal_in(const DiskFiles& files) {
  const auto journal = files.find(kJournalName);
  if (journal == files.end()) return std::nullopt;
  return parse_journal(journal->second.bytes);
}

// What is wrong after --recover on the files `state`, which left `after`; empty when nothing.
// `rewritten`: the PAD file once the scenario's edit is in it; empty without one.
std::string recovery_problems(const Ran& recovered, const DiskFiles& state, const DiskFiles& after,
                              const Scenario& scenario, const std::string& template_bytes,
                              const std::string& rewritten) {
  std::string wrong;
  const auto expect = [&](bool holds, const std::string& what) {
    if (!holds) wrong += "\n  " + what;
  };
  expect(recovered.status == 0,
         "--recover exit status " + std::to_string(recovered.status) + ": " + recovered.errors);
  expect(after.count(kJournalName) == 0, "the journal is left after --recover");
  const std::optional<std::string> pad = pad_in(after);
  const std::string whole = kept_part(scenario.former) + template_bytes;
  // With no file before, one left empty is no loss: the run makes the file before its journal.
  const bool former = scenario.former ? pad == scenario.former : (!pad || pad->empty());
  const bool edited = !rewritten.empty() && pad == rewritten;
  expect(former || pad == whole || edited,
         "the PAD file holds " + describe(pad) + " after --recover, not " +
             describe(scenario.former) + " or the whole template" +
             (rewritten.empty() ? "" : " or the edit put back"));
  // What the take-back cut off is in a new private torn-bytes file beside it.
  const std::string before_bytes = pad_in(state).value_or("");
  const std::string after_bytes = pad.value_or("");
  std::vector<std::pair<std::string, DiskFile>> made;
  for (const auto& torn : torn_files(after))
    if (state.count(torn.first) == 0 || !(state.at(torn.first) == torn.second))
      made.push_back(torn);
  const std::optional<PadJournal> journal = journal_in(state);
  if (journal && journal->rewrite && journal->finished) {
    // A rewrite taken back: the file as it was before it, and all the rewrite had written, from
    // its first change on, kept.
    expect(pad == whole, "a rewrite taken back left " + describe(pad) + ", not the template");
    const std::string written = before_bytes.size() > journal->rewrite_at
                                    ? before_bytes.substr(journal->rewrite_at)
                                    : std::string();
    expect(written.empty() ? made.empty() : made.size() == 1 && made[0].second.bytes == written,
           "what the rewrite had written is not kept in one new torn-bytes file");
  } else if (before_bytes.starts_with(after_bytes) || after_bytes.empty()) {
    // Cut at its end only, or removed: what went must be kept, unless nothing went.
    const std::size_t cut = before_bytes.size() - std::min(before_bytes.size(), after_bytes.size());
    if (cut == 0) {
      expect(made.empty(), "a torn-bytes file was made when nothing was cut off");
    } else {
      expect(made.size() == 1 && made[0].second.bytes == before_bytes.substr(after_bytes.size()),
             std::to_string(cut) + " bytes cut off are not kept in one new torn-bytes file");
    }
  } else {
    // A Ctrl-Z put back where the template's first byte stood: that byte is kept too.
    const std::size_t at = after_bytes.size() - 1;
    const bool at_end = at < before_bytes.size() && after_bytes.back() == '\x1a' &&
                        before_bytes.substr(0, at) == after_bytes.substr(0, at);
    expect(at_end, "--recover changed the PAD file other than at its end");
    expect(at_end && made.size() == 1 && made[0].second.bytes == before_bytes.substr(at),
           "the bytes cut off are not kept in one new torn-bytes file");
  }
  for (const auto& [name, file] : made)
    expect((file.mode & 077) == 0, name + " may be read by others");
  return wrong;
}

// What a dead run had left of its template before the recorded run is gone from the PAD file
// once a run has taken it back: whichever run did kept it first.
std::string dead_run_problems(const DiskFiles& after, const std::string& dead_run_bytes) {
  if (dead_run_bytes.empty()) return {};
  const auto torn = torn_files(after);
  if (std::any_of(torn.begin(), torn.end(), [&](const auto& file) {
        return file.second.bytes == dead_run_bytes && (file.second.mode & 077) == 0;
      }))
    return {};
  return "\n  the dead run's bytes are not kept in a private torn-bytes file";
}

class CrashStates : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashStates, EveryStateAStopCouldLeaveIsPutBackWholeAndTheNextRunIsClean) {
  const Scenario& scenario = GetParam();
  const auto started = std::chrono::steady_clock::now();
  TempDir root;
  const fs::path recorded = root.path() / "recorded";
  std::string template_bytes, next_template, rewritten;
  std::vector<DiskChange> changes;
  DiskFiles before;
  {
    FaultyCalls calls;
    // A clean append from the former bytes gives the template every run here writes, and the
    // calls it makes.
    const fs::path reference = root.path() / "reference";
    Scenario clean = scenario;
    clean.dead_run = false;
    const std::string kept = kept_part(scenario.former);
    for (const auto& [args, bytes] :
         {std::pair{&kNextAppend, &next_template}, std::pair{&kAppend, &template_bytes}}) {
      make_start(reference, clean, {});
      calls.fail_call(0, 0);
      const Ran appended = run_in(reference, *args);
      ASSERT_EQ(appended.status, 0) << appended.errors;
      const std::string pad = read_file(reference / kPadName);
      ASSERT_TRUE(pad.starts_with(kept));
      *bytes = pad.substr(kept.size());
      ASSERT_FALSE(bytes->empty());
      fs::remove_all(reference);
    }
    // With an edit, the file as the recorded run leaves it: its edit put back in place.
    if (!scenario.edit.empty()) {
      make_start(reference, clean, {});
      const Ran edited = run_in(reference, kAppend, scenario.edit);
      ASSERT_EQ(edited.status, 0) << edited.errors;
      rewritten = read_file(reference / kPadName);
      ASSERT_NE(rewritten, kept + template_bytes) << "the edit was not put back";
      fs::remove_all(reference);
    }
    std::size_t fail_at = 0;
    if (!scenario.failing_call.empty()) {
      const std::vector<std::string>& log = calls.log();
      const auto call = std::find(log.begin(), log.end(), scenario.failing_call);
      ASSERT_NE(call, log.end()) << "no call " << scenario.failing_call;
      fail_at = static_cast<std::size_t>(call - log.begin()) + 1;
    }

    make_start(recorded, scenario, template_bytes);
    before = files_of(recorded);
    calls.fail_call(fail_at, scenario.error);
    Ran ran;
    {
      RecordingCalls recording(recorded);
      ran = run_in(recorded, scenario.args, scenario.edit);
      changes = recording.changes();
    }
    ASSERT_EQ(ran.status, fail_at == 0 ? 0 : 1) << ran.errors;
    ASSERT_EQ(calls.failed(), fail_at != 0);
  }
  // The recording holds every change the run made: replayed whole, it gives what the run left.
  ASSERT_EQ(files_after(before, changes, recorded), files_of(recorded));
  // The translation of the journal below holds for one PAD file, which no run replaces.
  ASSERT_LE(std::count_if(changes.begin(), changes.end(),
                          [](const DiskChange& change) {
                            return change.path.filename() == kPadName &&
                                   (change.kind == DiskChange::Kind::created ||
                                    change.kind == DiskChange::Kind::opened);
                          }),
            1);

  const std::string recorded_pad = (fs::canonical(recorded) / kPadName).string();
  const std::string dead_run_bytes =
      scenario.dead_run ? pad_in(before)->substr(kept_part(scenario.former).size()) : "";
  int reported = 0;
  std::size_t taken_back = 0, index = 0;
  const CrashStateCounts counts =
      crash_states(before, changes, recorded, [&](const CrashState& state) {
        if (reported >= 10) return;
        std::string wrong;
        // On from the state by --recover, then a run.
        const fs::path directory = root.path() / ("state-" + std::to_string(index++));
        materialise(directory, state.files, recorded, before, recorded_pad);
        const DiskFiles stopped = pad_files_of(directory);
        if (stopped.count(kJournalName) != 0) ++taken_back;
        const Ran recovered = run_in(directory, kRecover);
        const DiskFiles after = pad_files_of(directory);
        wrong += recovery_problems(recovered, stopped, after, scenario, template_bytes, rewritten);
        wrong += dead_run_problems(after, dead_run_bytes);
        const Ran next = run_in(directory, kNextAppend);
        const std::optional<std::string> next_pad = pad_in(pad_files_of(directory));
        const std::string expected = kept_part(pad_in(after)) + next_template;
        if (next.status != 0)
          wrong += "\n  the next run's exit status " + std::to_string(next.status);
        if (next_pad != expected)
          wrong += "\n  after the next run the PAD file holds " + describe(next_pad) + ", not " +
                   describe(expected);
        if (fs::exists(directory / kJournalName)) wrong += "\n  the next run left its journal";
        fs::remove_all(directory);

        // On from the state by a run at once, which takes back what it finds before its append.
        materialise(directory, state.files, recorded, before, recorded_pad);
        const Ran direct = run_in(directory, kNextAppend);
        const DiskFiles direct_after = pad_files_of(directory);
        const std::optional<std::string> direct_pad = pad_in(direct_after);
        const std::string kept = kept_part(scenario.former);
        if (direct.status != 0 || direct.errors.find("cannot") != std::string::npos)
          wrong += "\n  a run at once: exit status " + std::to_string(direct.status) + ": " +
                   direct.errors;
        if (direct_pad != kept + next_template &&
            direct_pad != kept + template_bytes + next_template &&
            (rewritten.empty() || direct_pad != rewritten + next_template))
          wrong += "\n  after a run at once the PAD file holds " + describe(direct_pad);
        if (direct_after.count(kJournalName) != 0) wrong += "\n  a run at once left its journal";
        wrong += dead_run_problems(direct_after, dead_run_bytes);
        fs::remove_all(directory);

        if (wrong.empty()) return;
        ADD_FAILURE() << scenario.name << ": " << state.how << ":" << wrong;
        if (++reported == 10) ADD_FAILURE() << "and more: the rest of the states are not run";
      });
  // The test proves nothing unless some states leave a journal for the take-back.
  EXPECT_GT(taken_back, 0u);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  RecordProperty("changes", static_cast<int>(changes.size()));
  RecordProperty("combinations", static_cast<int>(counts.combinations));
  RecordProperty("states", static_cast<int>(counts.distinct));
  RecordProperty("states_with_journal", static_cast<int>(taken_back));
  RecordProperty("milliseconds", static_cast<int>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CrashStates, ::testing::ValuesIn(scenarios()),
                         [](const auto& scenario) { return scenario.param.name; });

}  // namespace
}  // namespace replypad::testing
