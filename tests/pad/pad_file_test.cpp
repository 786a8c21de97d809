// Tests of the PAD append: where the template lands, and that a failure leaves the former bytes.
#include "pad/pad_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pad/pad_journal.hpp"
#include "support/fakes.hpp"

namespace replypad {
namespace {

constexpr const char* kPad = "/home/u/NIF.PAD";
constexpr const char* kTemplate = "'***\r\n*RES\r\nbody\r\n";
constexpr const char* kDiskFull = "No space left on device";
constexpr const char* kIoError = "Input/output error";

// The error's words; empty when there is none.
template <typename T>
std::string reason(const Result<T>& result) {
  return result ? "" : result.error().message.words();
}

// The notices as the lines standard error shows, without their line ends.
std::vector<std::string> told(const PadNotices& notices) {
  std::vector<std::string> lines;
  for (const Message& notice : notices) lines.push_back("replypad: " + notice.words());
  return lines;
}

class PadFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<PadFile> open() {
    auto pad = PadFile::open(fs, clock, kPad, notices);
    EXPECT_TRUE(pad) << reason(pad);
    return pad ? std::move(*pad) : nullptr;
  }

  // Appends `text` in one go and commits; the commit's outcome.
  Status append(std::string_view text) {
    auto pad = open();
    pad->write(text);
    return pad->commit();
  }

  std::optional<std::string> pad_bytes() const {
    auto it = fs.files.find(kPad);
    if (it == fs.files.end()) return std::nullopt;
    return it->second;
  }

  testing::FakeFileSystem fs;
  testing::FakeClock clock;
  PadNotices notices;
};

// A template bigger than the write buffer: lines of 100 bytes, `lines` of them.
std::string big_template(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i)
    text += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

TEST_F(PadFileTest, TemplateLandsAtTheAppendPoint) {
  const std::string t = kTemplate;
  const struct {
    const char* name;
    std::optional<std::string> before;  // none: no PAD file yet
    std::string text;
    std::string after;
  } cases[] = {
      {"missing file is created", std::nullopt, t, t},
      {"empty file written from its start", "", t, t},
      {"Ctrl-Z is replaced", "old\r\n\x1a", t, "old\r\n" + t},
      {"Ctrl-Z alone is replaced", "\x1a", t, t},
      {"after CR LF", "old\r\n", t, "old\r\n" + t},
      {"after a lone LF", "old\n", t, "old\n" + t},
      // The template starts on a line of its own: the last line gets its line end first.
      {"an unfinished last line is ended", "old", t, "old\r\n" + t},
      {"an unfinished last line before a Ctrl-Z is ended", "old\x1a", t, "old\r\n" + t},
      {"a last line ending in a lone CR is ended", "old\r", t, "old\r\r\n" + t},
      {"only the last Ctrl-Z goes", "a\x1a\x1a", t, "a\x1a\r\n" + t},
      {"nothing to write keeps the file", "old\r\n\x1a", "", "old\r\n\x1a"},
      {"nothing to write adds no line end", "old", "", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    if (c.before) fs.files[kPad] = *c.before;
    const Status status = append(c.text);
    EXPECT_TRUE(status) << reason(status);
    EXPECT_EQ(pad_bytes(), c.after);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, TemplateWrittenInSeveralWritesAndFlushes) {
  fs.files[kPad] = "old\r\n\x1a";
  const std::string big = big_template(25000);  // 2.5 MB: more than two buffers
  auto pad = open();
  for (std::size_t at = 0; at < big.size(); at += 100)
    pad->write(std::string_view(big).substr(at, 100));
  pad->write("tail");
  EXPECT_TRUE(pad->commit().ok());
  EXPECT_EQ(pad_bytes(), "old\r\n" + big + "tail");
}

TEST_F(PadFileTest, LongTemplateGoesOutInWholePages) {
  const std::string big = big_template(25000);
  // Append points: a new file, over a Ctrl-Z, on a page boundary, just past one.
  for (const std::size_t former :
       {std::size_t{0}, std::size_t{6}, std::size_t{4096}, std::size_t{5000}}) {
    SCOPED_TRACE("former size " + std::to_string(former));
    fs.files.clear();
    fs.pad_writes.clear();
    std::string before;
    if (former > 0) before = std::string(former - 2, 'o') + (former == 6 ? "\n\x1a" : "o\n");
    if (former > 0) fs.files[kPad] = before;
    auto pad = open();
    pad->write(big);
    ASSERT_TRUE(pad->commit().ok());
    const std::string kept = former == 6 ? before.substr(0, 5) : before;
    EXPECT_EQ(pad_bytes(), kept + big);
    const auto& writes = fs.pad_writes;
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes.front().first, kept.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
      const auto [offset, size] = writes[i];
      EXPECT_LE(size, PadFile::kBufferBytes);
      if (i + 1 == writes.size()) continue;  // the last write ends where the template does
      EXPECT_EQ((offset + size) % 4096, 0u) << "write " << i;
      if (i > 0) {
        EXPECT_EQ(size, PadFile::kBufferBytes) << "write " << i;
      }
    }
  }
}

TEST_F(PadFileTest, LockHeldFromOpenUntilCommitOrRollBack) {
  fs.files[kPad] = "old\r\n";
  {
    auto pad = open();
    EXPECT_TRUE(fs.pad_locked);
    pad->write(kTemplate);
    EXPECT_TRUE(fs.pad_locked);
    EXPECT_TRUE(pad->commit().ok());
    EXPECT_FALSE(fs.pad_locked);      // the object still lives; the lock must not
    EXPECT_TRUE(pad->commit().ok());  // a second commit changes nothing
  }
  EXPECT_EQ(pad_bytes(), std::string("old\r\n") + kTemplate);

  auto pad = open();
  EXPECT_TRUE(fs.pad_locked);
  pad->write(kTemplate);
  EXPECT_TRUE(pad->roll_back());
  EXPECT_FALSE(fs.pad_locked);
  EXPECT_EQ(pad_bytes(), std::string("old\r\n") + kTemplate);
}

TEST_F(PadFileTest, FailedWritePutsTheFormerBytesBack) {
  const struct {
    const char* name;
    std::string before;
    std::uint64_t budget;
  } cases[] = {
      {"over a Ctrl-Z, nothing fits", "old\r\n\x1a", 0},
      {"over a Ctrl-Z, part fits", "old\r\n\x1a", 3},
      {"Ctrl-Z alone", "\x1a", 2},
      {"after CR LF", "old\r\n", 4},
      {"unfinished last line", "old", 1},
      {"empty file", "", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files = {{kPad, c.before}};
    fs.write_budget = c.budget;
    const Status status = append(kTemplate);
    EXPECT_FALSE(status);
    EXPECT_EQ(reason(status), kDiskFull);
    EXPECT_EQ(pad_bytes(), c.before);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, CreatedFileThatFailsIsRemovedUnderTheLock) {
  for (const bool sync_fails : {false, true}) {
    SCOPED_TRACE(sync_fails ? "sync fails" : "disk full");
    fs.files.clear();
    fs.removed_unlocked = false;
    fs.fail_sync = sync_fails;
    fs.write_budget = sync_fails ? std::nullopt : std::optional<std::uint64_t>{4};
    const Status status = append(kTemplate);
    EXPECT_FALSE(status);
    EXPECT_EQ(reason(status), sync_fails ? kIoError : kDiskFull);
    EXPECT_EQ(pad_bytes(), std::nullopt);
    // Removed before the lock went, so that no waiting run appended to it in between.
    EXPECT_FALSE(fs.removed_unlocked);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, FailingSyncRollsBack) {
  fs.files[kPad] = "old\r\n\x1a";
  fs.fail_sync = true;
  const Status status = append(kTemplate);
  EXPECT_FALSE(status);
  // The sync of the put-back bytes fails the same way, and the user is told what is left to do.
  EXPECT_EQ(reason(status), std::string(kIoError) +
                                "; the file could not be put back: " + kIoError +
                                "; its journal '/home/u/NIF.PAD-journal' still holds its former "
                                "size: replypad --recover '/home/u/NIF.PAD' puts it back once that "
                                "can be done");
  EXPECT_EQ(pad_bytes(), "old\r\n\x1a");
  EXPECT_FALSE(fs.pad_locked);
}

TEST_F(PadFileTest, LateFailureOfABigTemplateRollsBackWhole) {
  fs.files[kPad] = "old\r\n\x1a";
  const std::string big = big_template(15000);
  // The first two buffers fit, the rest does not.
  fs.write_budget = PadFile::kFirstBufferBytes + PadFile::kBufferBytes + 1000;
  auto pad = open();
  pad->write(big);
  ASSERT_GT(pad_bytes()->size(), PadFile::kBufferBytes / 2)
      << "the first part should be in the file by now";
  const Status status = pad->commit();
  EXPECT_FALSE(status);
  EXPECT_EQ(reason(status), kDiskFull);
  EXPECT_EQ(pad_bytes(), "old\r\n\x1a");
}

TEST_F(PadFileTest, WritesAfterAFailureAreIgnored) {
  fs.files[kPad] = "old\r\n";
  fs.write_budget = 10;
  auto pad = open();
  pad->write(big_template(15000));  // fails at its first flush
  fs.write_budget.reset();          // room again: later writes must still not land
  pad->write("late\r\n");
  const Status status = pad->commit();
  EXPECT_FALSE(status);
  EXPECT_EQ(reason(status), kDiskFull);
  EXPECT_EQ(pad_bytes(), "old\r\n");
}

TEST_F(PadFileTest, DestroyedWithoutCommitRollsBack) {
  const struct {
    const char* name;
    std::optional<std::string> before;
  } cases[] = {{"existing file", "old\r\n\x1a"}, {"created file", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    if (c.before) fs.files[kPad] = *c.before;
    {
      auto pad = open();
      pad->write(big_template(15000));  // part of it reaches the file before the end
      ASSERT_GT(pad_bytes()->size(), PadFile::kBufferBytes / 2);
    }
    EXPECT_EQ(pad_bytes(), c.before);
    EXPECT_FALSE(fs.pad_locked);
  }
}

// Reports every PAD file as newly created, as when this run created it but a racing run got the
// lock first and appended its own template.
class CreatedByThisRun : public testing::FakeFileSystem {
 public:
  Result<OpenedPad> open_pad(const std::string& path, PadOpen how) override {
    Result<OpenedPad> opened = FakeFileSystem::open_pad(path, how);
    if (opened) opened->created = Created::yes;
    return opened;
  }
};

TEST_F(PadFileTest, NewFileFilledByAnotherRunIsNotRemovedOnFailure) {
  CreatedByThisRun files;
  files.files[kPad] = "other run\r\n";
  files.write_budget = 2;
  auto pad = PadFile::open(files, clock, kPad, notices);
  ASSERT_TRUE(pad);
  (*pad)->write(kTemplate);
  EXPECT_EQ(reason((*pad)->commit()), kDiskFull);
  EXPECT_EQ(files.files[kPad], "other run\r\n");
}

// The journal beside the PAD file while the template is appended, and what a later run does with
// the one that a run which died left behind.
TEST_F(PadFileTest, JournalHoldsTheFormerFileUntilTheCommit) {
  const std::string journal = journal_path(kPad);
  fs.files[kPad] = "old\r\n\x1a";
  auto pad = open();
  ASSERT_TRUE(fs.files.count(journal));
  EXPECT_EQ(parse_journal(fs.files[journal]), (PadJournal{kPad, kPad, 6, true, false}));
  pad->write(kTemplate);
  EXPECT_TRUE(pad->commit());
  EXPECT_FALSE(fs.files.count(journal));

  // A new file: the journal says so, and a rollback takes the journal with the file.
  fs.files.erase(kPad);
  pad = open();
  EXPECT_EQ(parse_journal(fs.files[journal]), (PadJournal{kPad, kPad, 0, false, true}));
  EXPECT_TRUE(pad->roll_back());
  EXPECT_FALSE(fs.files.count(journal));
  EXPECT_FALSE(fs.files.count(kPad));
  EXPECT_TRUE(notices.empty());
}

TEST_F(PadFileTest, JournalLeftByARunThatDiedIsTakenBackFirst) {
  const std::string journal = journal_path(kPad);
  const std::string torn = "'***\r\n*RES\r\nbo";
  const struct {
    const char* name;
    std::string before;  // what the PAD file held before the run that died
    PadJournal record;
    std::string after;  // after this run's template
  } cases[] = {
      {"appended", "old\r\n", {kPad, kPad, 5, false, false}, "old\r\n" + std::string(kTemplate)},
      {"over a Ctrl-Z",
       "old\r\n\x1a",
       {kPad, kPad, 6, true, false},
       "old\r\n" + std::string(kTemplate)},
      {"into a file it created", "", {kPad, kPad, 0, false, true}, kTemplate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    fs.files.clear();
    fs.files[kPad] =
        c.before.substr(0, c.record.ctrl_z ? c.before.size() - 1 : c.before.size()) + torn;
    fs.files[journal] = journal_text(c.record);
    EXPECT_TRUE(append(kTemplate));
    EXPECT_EQ(pad_bytes(), c.after);
    EXPECT_FALSE(fs.files.count(journal));
    // What was cut off is kept beside the file, named from the clock.
    const std::string kept = "/home/u/NIF.PAD.torn-20261220-140709";
    EXPECT_EQ(fs.files[kept], torn);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(told(notices)[0],
              "replypad: the PAD file '/home/u/NIF.PAD' was put back to its former " +
                  std::to_string(c.record.former_size) +
                  " bytes: an earlier run ended in the middle of a template; the 14 bytes taken "
                  "off are kept in '" +
                  kept + "'");
    EXPECT_GT(fs.size_limit_lifts, 0);
  }
  // The file the dead run created goes again when this run's append fails too.
  fs.files.clear();
  fs.files[kPad] = torn;
  fs.files[journal] = journal_text({kPad, kPad, 0, false, true});
  fs.write_budget = 3;
  EXPECT_FALSE(append(kTemplate));
  EXPECT_FALSE(fs.files.count(kPad));
  EXPECT_FALSE(fs.files.count(journal));
}

TEST_F(PadFileTest, JournalThatCannotBeTrustedLeavesEverythingAlone) {
  const std::string journal = journal_path(kPad);
  const std::string advice =
      "; check the end of the PAD file, then remove '/home/u/NIF.PAD-journal'";
  const struct {
    const char* name;
    std::string journal;
    std::string reason;
  } cases[] = {
      {"damaged", "replypad journal 1\nfile",
       "its journal '/home/u/NIF.PAD-journal' is damaged" + advice},
      {"of another file", journal_text({"other.pad", kPad, 4, false, false}),
       "its journal '/home/u/NIF.PAD-journal' is of another file (the PAD file was replaced "
       "since)" +
           advice},
      {"the file was cut since", journal_text({kPad, kPad, 99, false, false}),
       "it is shorter than its journal '/home/u/NIF.PAD-journal' says" + advice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files[kPad] = "old\r\ntorn";
    fs.files[journal] = c.journal;
    EXPECT_EQ(reason(PadFile::open(fs, clock, kPad, notices)), c.reason);
    EXPECT_EQ(pad_bytes(), "old\r\ntorn");
    EXPECT_EQ(fs.files[journal], c.journal);
    EXPECT_FALSE(fs.pad_locked);
    // The check before the question says the same.
    EXPECT_EQ(reason(check_pad_file(fs, clock, kPad, notices)), c.reason);
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(PadFileTest, EmptyJournalOfARunThatEndedBeforeWritingItGoesWithANotice) {
  // The journal is made and then written in one write, before the PAD file is touched: a run
  // that ends in between leaves it empty and the PAD file as it was.
  const std::string journal = journal_path(kPad);
  const std::string notice =
      "replypad: removed the empty journal '/home/u/NIF.PAD-journal' of a run that ended before "
      "it wrote to the PAD file";
  fs.files[kPad] = "old\r\n\x1a";
  fs.files[journal] = "";
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), "old\r\n\x1a");
  EXPECT_FALSE(fs.files.count(journal));
  EXPECT_EQ(told(notices), std::vector<std::string>{notice});

  notices.clear();
  fs.files[journal] = "";
  EXPECT_TRUE(append(kTemplate));
  EXPECT_EQ(pad_bytes(), "old\r\n" + std::string(kTemplate));
  EXPECT_FALSE(fs.files.count(journal));
  EXPECT_EQ(told(notices), std::vector<std::string>{notice});
}

TEST_F(PadFileTest, WithoutRoomForTheJournalTheAppendGoesOnWithAWarning) {
  fs.files[kPad] = "old\r\n";
  fs.journal_denied = true;
  EXPECT_TRUE(append(kTemplate));
  EXPECT_EQ(pad_bytes(), "old\r\n" + std::string(kTemplate));
  EXPECT_EQ(told(notices),
            std::vector<std::string>{
                "replypad: warning: cannot write the journal '/home/u/NIF.PAD-journal' "
                "(Permission denied); appending to the PAD file without it"});
}

TEST_F(PadFileTest, CheckBeforeTheQuestionTakesBackOnlyWhatAJournalSays) {
  const std::string journal = journal_path(kPad);
  // No PAD file and no journal, or a PAD file alone: nothing to do, nothing locked or changed.
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  fs.files[kPad] = "old\r\n";
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), "old\r\n");

  fs.files[kPad] = "old\r\ntorn";
  fs.files[journal] = journal_text({kPad, kPad, 5, false, false});
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), "old\r\n");
  EXPECT_FALSE(fs.files.count(journal));
  EXPECT_EQ(notices.size(), 1u);

  // A journal whose PAD file has gone: nothing can be put back, and nothing is created.
  fs.files.erase(kPad);
  fs.files[journal] = journal_text({kPad, kPad, 5, false, false});
  EXPECT_EQ(
      reason(check_pad_file(fs, clock, kPad, notices)),
      "it does not exist, yet its journal '/home/u/NIF.PAD-journal' does; check the end of the "
      "PAD file, then remove '/home/u/NIF.PAD-journal'");
  EXPECT_FALSE(fs.files.count(kPad));
}

TEST_F(PadFileTest, RewritePutsTheEditInPlaceOnlyOverWhatWasCopied) {
  const std::string before = "old\r\n'***\r\n*RES\r\nbody\r\n";
  const std::string edited = "old\r\n'***\r\n*RES\r\nnew body\r\n\x82\xa0\r\n";
  const struct {
    const char* name;
    std::string in_file;      // what the file holds when the editor has ended
    std::string replacement;  // what the copy says it should hold
    Rewritten outcome;
    std::string after;
    std::uint64_t first_change;  // no write before it
  } cases[] = {
      {"longer", before, edited, Rewritten::written, edited, 17},
      {"shorter", before, "old\r\n", Rewritten::written, "old\r\n", 5},
      {"emptied", before, "", Rewritten::written, "", 0},
      {"the same", before, before, Rewritten::unchanged, before, before.size()},
      {"another run appended meanwhile", before + "'***\r\n", edited, Rewritten::changed_meanwhile,
       before + "'***\r\n", before.size()},
      {"another editor changed a byte", "OLD" + before.substr(3), edited,
       Rewritten::changed_meanwhile, "OLD" + before.substr(3), before.size()},
  };
  const std::string journal = journal_path(kPad);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files = {{kPad, c.in_file}};
    fs.pad_writes.clear();
    const Result<Rewritten> done =
        rewrite_pad_file(fs, clock, kPad, before, c.replacement, notices);
    ASSERT_TRUE(done) << reason(done);
    EXPECT_EQ(*done, c.outcome);
    EXPECT_EQ(pad_bytes(), c.after);
    EXPECT_FALSE(fs.files.count(journal));
    EXPECT_FALSE(fs.pad_locked);
    // Only what changed is written: the user's earlier lines are not touched.
    for (const auto& [offset, size] : fs.pad_writes) EXPECT_GE(offset, c.first_change);
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(PadFileTest, FailedRewritePutsTheFormerBytesBack) {
  const std::string before = "old\r\nbody\r\n";
  const std::string edited = "old\r\nnew body, longer\r\n";
  const std::string journal = journal_path(kPad);
  const struct {
    const char* name;
    std::optional<std::uint64_t> budget;
    bool journal_denied;
    std::string reason;
  } cases[] = {
      {"disk full", 3, false, kDiskFull},
      {"no room for the journal", std::nullopt, true,
       "cannot write its journal '/home/u/NIF.PAD-journal': Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files = {{kPad, before}};
    fs.write_budget = c.budget;
    fs.journal_denied = c.journal_denied;
    const Result<Rewritten> done = rewrite_pad_file(fs, clock, kPad, before, edited, notices);
    EXPECT_EQ(reason(done), c.reason);
    EXPECT_EQ(pad_bytes(), before);
    EXPECT_FALSE(fs.files.count(journal));
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, RewriteOfARunThatDiedIsTakenBackKeepingWhatItWrote) {
  const std::string journal = journal_path(kPad);
  const std::string before = "old\r\nbody\r\n";
  PadJournal record{.identity = kPad,
                    .path = kPad,
                    .former_size = before.size(),
                    .rewrite = true,
                    .rewrite_at = 5,
                    .former_bytes = before.substr(5)};
  // It died having written part of a shorter text over the former one.
  fs.files = {{kPad, "old\r\nXYdy\r\n"}, {journal, journal_text(record)}};
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), before);
  EXPECT_FALSE(fs.files.count(journal));
  const std::string kept = "/home/u/NIF.PAD.torn-20261220-140709";
  EXPECT_EQ(fs.files[kept], "XYdy\r\n");
  EXPECT_EQ(told(notices), std::vector<std::string>{
                               "replypad: the PAD file '/home/u/NIF.PAD' was put back to its "
                               "former 11 bytes: an earlier run ended while putting an edited "
                               "copy back; the 6 bytes it had written are kept in '" +
                               kept + "'"});
  // A file cut shorter than the bytes the journal kept is not the file it was written for.
  notices.clear();
  fs.files = {{kPad, "old"}, {journal, journal_text(record)}};
  EXPECT_FALSE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), "old");
  // A journal whose bytes did not all reach the disk was never finished: the file is as it was.
  notices.clear();
  const std::string text = journal_text(record);
  fs.files = {{kPad, before}, {journal, text.substr(0, text.size() - 2)}};
  EXPECT_TRUE(check_pad_file(fs, clock, kPad, notices));
  EXPECT_EQ(pad_bytes(), before);
  EXPECT_FALSE(fs.files.count(journal));
  EXPECT_EQ(told(notices), std::vector<std::string>{
                               "replypad: removed the unfinished journal '/home/u/NIF.PAD-journal' "
                               "of a run that ended before it changed the PAD file"});
}

}  // namespace
}  // namespace replypad
