// Recovery trusts only the user's own journal of the very file, whatever name it is reached by,
// and never destroys a byte: another user's journal, a link, a journal with other names or
// written by others is refused; a stale journal costs no byte; a file that took an old inode
// is not taken for the old file; every name of one file finds its one journal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pad/pad_journal.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 65534;  // nobody: the PAD file's owner
constexpr uid_t kOther = 1;     // daemon: another user of a shared directory
const std::string kFormer = "years of replies\r\n";
const std::string kTorn = "'***\r\n*RES\r\nGENE\r\nhalf a tem";
// The torn-bytes file's name: the pinned clock's moment.
constexpr const char* kTornSuffix = ".torn-20261220-140709";

class RecoveryTrust : public ::testing::Test {
 public:
  void SetUp() override {
    write_file(path("QK.CTL"), "EDIT:\r\n");
    write_file(path("QKRTB.CTL"), "PAD:ON\r\n");
    write_file(path("article.txt"), "Subject : hello\r\nbody\r\n");
    write_file(pad(), kFormer + kTorn);
    fs::copy_file(REPLYPAD_PINNED, path("replypad"));
  }

  fs::path path(const std::string& name) const { return dir_.path() / name; }
  fs::path pad() const { return path("reply.pad"); }
  fs::path journal() const { return path("reply.pad-journal"); }

  // The journal a run of this user writes for `file`, as the file is now.
  std::string journal_for(const fs::path& file, std::uint64_t former_size) {
    auto files = make_system_file_system();
    Result<OpenedPad> opened = files->open_pad(file.string(), PadOpen::existing);
    EXPECT_TRUE(opened);
    const Result<std::string> canonical = files->canonical_path(file.string());
    EXPECT_TRUE(canonical);
    return journal_text({opened->file->identity(), *canonical, former_size, false, false});
  }

  // The program as `user` (root stays root when this test does not run as root).
  ChildResult run(std::vector<std::string> args, std::optional<uid_t> user = std::nullopt) {
    ChildOptions options;
    options.argv = {path("replypad").string()};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.directory = dir_.path();
    options.environment = base_environment({});
    options.stdin_bytes = "\x1b";  // any question is cancelled: only the recovery counts
    if (user && geteuid() == 0) options.run_as = *user;
    return run_child(options);
  }

  ChildResult recover(const std::string& name = "reply.pad",
                      std::optional<uid_t> user = std::nullopt) {
    return run({"--recover", name}, user);
  }

  void give_to(uid_t user) {
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      (void)lchown(entry.path().c_str(), user, user);
  }

  TempDir dir_;
};

TEST_F(RecoveryTrust, AJournalThatIsNotTheUsersOwnIsRefusedAndChangesNothing) {
  const std::string refused =
      "replypad: cannot recover PAD file 'reply.pad': its journal 'reply.pad-journal' is not to "
      "be trusted: ";
  const struct {
    const char* name;
    std::function<void(RecoveryTrust&)> make;
    std::string reason;
  } cases[] = {
      {"a symbolic link",
       [](RecoveryTrust& t) {
         write_file(t.path("elsewhere"), t.journal_for(t.pad(), kFormer.size()));
         fs::create_symlink("elsewhere", t.journal());
       },
       "it is a symbolic link"},
      {"a second name",
       [](RecoveryTrust& t) {
         write_file(t.journal(), t.journal_for(t.pad(), kFormer.size()));
         fs::create_hard_link(t.journal(), t.path("another-name"));
       },
       "it has 2 names"},
      {"writable by others",
       [](RecoveryTrust& t) {
         write_file(t.journal(), t.journal_for(t.pad(), kFormer.size()));
         fs::permissions(t.journal(), fs::perms::others_write, fs::perm_options::add);
       },
       "others may write to it"},
      {"a FIFO", [](RecoveryTrust& t) { ASSERT_EQ(mkfifo(t.journal().c_str(), 0600), 0); },
       "not a regular file"},
      {"larger than a journal can be",
       [](RecoveryTrust& t) { write_file(t.journal(), std::string(kJournalReadMax + 1, '\n')); },
       "larger than " + std::to_string(kJournalReadMax) + " bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"elsewhere", "another-name", "reply.pad-journal"})
      fs::remove(path(name));
    write_file(pad(), kFormer + kTorn);
    c.make(*this);
    const ChildResult result = recover();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, refused + c.reason + "; nothing was changed\n");
    EXPECT_EQ(read_file(pad()), kFormer + kTorn);
    EXPECT_TRUE(fs::exists(fs::symlink_status(journal())));
  }
}

// In a shared sticky directory another user writes a journal naming the user's PAD file, whose
// check line anyone can compute: the user's run must not cut the file to the size it says.
TEST_F(RecoveryTrust, AnotherUsersJournalInASharedDirectoryIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs two users: runs as root only";
  give_to(kUser);
  fs::permissions(dir_.path(), fs::perms::all | fs::perms::sticky_bit);
  write_file(journal(), journal_for(pad(), 0));
  ASSERT_EQ(lchown(journal().c_str(), kOther, kOther), 0);
  for (const char* args : {"--recover", "run"}) {
    SCOPED_TRACE(args);
    const ChildResult result =
        std::string(args) == "run"
            ? run({"-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"}, kUser)
            : recover("reply.pad", kUser);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.stderr_bytes.find("its journal 'reply.pad-journal' is not to be trusted: "
                                       "it belongs to another user"),
              std::string::npos)
        << result.stderr_bytes;
    EXPECT_EQ(read_file(pad()), kFormer + kTorn);
  }
  // Root is refused a journal of the user's as well: its owner is not the one running.
  write_file(path("own.pad"), kFormer);
  ASSERT_EQ(lchown(path("own.pad").c_str(), kUser, kUser), 0);
  write_file(path("own.pad-journal"), journal_for(path("own.pad"), 0));
  ASSERT_EQ(lchown(path("own.pad-journal").c_str(), kOther, kOther), 0);
  EXPECT_EQ(recover("own.pad").exit_status, 1);
  EXPECT_EQ(read_file(path("own.pad")), kFormer);
}

// The user cut the torn part off by hand and typed on: a journal older than that costs nothing.
TEST_F(RecoveryTrust, AStaleJournalCostsNoByte) {
  const std::string typed(4500, 't');
  write_file(journal(), journal_for(pad(), kFormer.size()));
  write_file(pad(), kFormer + typed);
  const ChildResult result = recover();
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  const std::string torn = fs::canonical(dir_.path()).string() + "/reply.pad" + kTornSuffix;
  EXPECT_EQ(result.stderr_bytes,
            "replypad: the PAD file 'reply.pad' was put back to its former 18 bytes: an earlier "
            "run ended in the middle of a template; the 4500 bytes taken off are kept in '" +
                torn + "'\n");
  EXPECT_EQ(read_file(pad()), kFormer);
  EXPECT_EQ(read_file(torn), typed);
  EXPECT_EQ(fs::status(torn).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  EXPECT_FALSE(fs::exists(journal()));
}

// A file removed and made again often gets the old inode back: it is not the journal's file.
TEST_F(RecoveryTrust, AFileThatTookAnOldInodeIsNotTheJournalsFile) {
  write_file(journal(), journal_for(pad(), kFormer.size()));
  fs::remove(pad());
  const std::string unrelated(11700, 'u');
  write_file(pad(), unrelated);
  const ChildResult result = recover();
  // Refused as another file's journal where the file system keeps birth times; elsewhere the
  // take-back keeps every byte it cuts off.
  const std::string torn = fs::canonical(dir_.path()).string() + "/reply.pad" + kTornSuffix;
  if (result.exit_status == 1) {
    EXPECT_NE(result.stderr_bytes.find("is of another file"), std::string::npos)
        << result.stderr_bytes;
    EXPECT_EQ(read_file(pad()), unrelated);
  } else {
    EXPECT_EQ(read_file(pad()) + read_file(torn), unrelated);
  }
}

// A run killed through a link leaves the journal beside the real file: every name finds it.
TEST_F(RecoveryTrust, EveryNameOfTheFileFindsItsOneJournal) {
  fs::create_symlink("reply.pad", path("link.pad"));
  write_file(journal(), journal_for(pad(), kFormer.size()));
  EXPECT_EQ(journal_path(fs::canonical(path("link.pad")).string()),
            fs::canonical(pad()).string() + "-journal");
  const ChildResult through_link = recover("link.pad");
  EXPECT_EQ(through_link.exit_status, 0) << through_link.stderr_bytes;
  EXPECT_EQ(read_file(pad()), kFormer);
  EXPECT_FALSE(fs::exists(journal()));
  EXPECT_FALSE(fs::exists(path("link.pad-journal")));

  // And the other way round: a journal left for the link's run is taken back by a run on the
  // file itself.
  write_file(pad(), kFormer + kTorn);
  write_file(journal(), journal_for(path("link.pad"), kFormer.size()));
  const ChildResult direct = run({"-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"});
  EXPECT_EQ(direct.exit_status, 0) << direct.stderr_bytes;
  EXPECT_EQ(read_file(pad()), kFormer);
  EXPECT_FALSE(fs::exists(journal()));
}

// A run that created the PAD file and was killed after removing it, before its journal: the
// journal of a file that is gone goes with a notice, and no empty file is left by a recovery.
TEST_F(RecoveryTrust, NoStuckStates) {
  fs::remove(pad());
  const std::string canonical = fs::canonical(dir_.path()).string() + "/reply.pad";
  write_file(journal(), journal_text({"x:1:-", canonical, 0, false, true}));
  ChildResult result = recover();
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_EQ(result.stderr_bytes,
            "replypad: removed the journal 'reply.pad-journal' of a run that created the PAD "
            "file, which is gone since\n");
  EXPECT_FALSE(fs::exists(journal()));

  // A created file the dead run had begun to fill: it goes, and its bytes are kept.
  write_file(pad(), kTorn);
  {
    auto files = make_system_file_system();
    Result<OpenedPad> opened = files->open_pad(pad().string(), PadOpen::existing);
    ASSERT_TRUE(opened);
    write_file(journal(), journal_text({opened->file->identity(), canonical, 0, false, true}));
  }
  result = recover();
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_FALSE(fs::exists(pad()));
  EXPECT_EQ(read_file(canonical + kTornSuffix), kTorn);
  EXPECT_FALSE(fs::exists(journal()));

  // A journal of all zeros: a run that never touched the PAD file.
  write_file(pad(), kFormer);
  write_file(journal(), std::string(300, '\0'));
  result = recover();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.stderr_bytes,
            "replypad: removed the empty journal 'reply.pad-journal' of a run that ended before "
            "it wrote to the PAD file\n");
  EXPECT_EQ(read_file(pad()), kFormer);
}

}  // namespace
}  // namespace replypad::testing
