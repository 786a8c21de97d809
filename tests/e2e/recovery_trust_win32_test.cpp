// Recovery on Windows trusts only the user's own journal of the very file, whatever name it is
// reached by: a journal that is a link, has a second name, lets others write, is no file or is
// too large is refused and changes nothing; a journal of a file that another took the place of
// is not applied; every spelling of one file (letter case, its short name, "/", a trailing dot,
// a way in through a link) finds its one journal.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <aclapi.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "pad/pad_journal.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"
#include "support/windows_paths.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFormer = "years of replies\r\n";
const std::string kTorn = "'***\r\n*RES\r\nGENE\r\nhalf a tem";
// The torn-bytes file's name: the pinned clock's moment.
constexpr const char* kTornSuffix = ".torn-20261220-140709";

// Adds an entry that lets everybody write to the file, as a careless copy or share may.
bool let_everyone_write(const fs::path& path) {
  PACL former = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &former, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof everyone;
  EXPLICIT_ACCESSW entry{};
  entry.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  entry.grfAccessMode = GRANT_ACCESS;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = reinterpret_cast<wchar_t*>(everyone);
  PACL updated = nullptr;
  std::wstring name = path.wstring();
  const bool done = CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size) &&
                    SetEntriesInAclW(1, &entry, former, &updated) == ERROR_SUCCESS &&
                    SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, updated, nullptr) == ERROR_SUCCESS;
  if (updated != nullptr) LocalFree(updated);
  LocalFree(descriptor);
  return done;
}

// Every name in `dir`.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(utf8_of(entry.path().filename()));
  return names;
}

class WindowsRecoveryTrust : public ::testing::Test {
 public:
  void SetUp() override {
    write_file(path("QK.CTL"), "EDIT:\r\n");
    write_file(path("QKRTB.CTL"), "PAD:ON\r\n");
    write_file(path("article.txt"), "Subject : hello\r\nbody\r\n");
    write_file(pad(), kFormer + kTorn);
  }

  fs::path path(const std::string& name) const { return dir_.path() / name; }
  fs::path pad() const { return path("reply.pad"); }
  fs::path journal() const { return path("reply.pad-journal"); }

  // The journal a run of this user writes for `file`, as the file is now.
  std::string journal_for(const fs::path& file, std::uint64_t former_size) {
    auto files = make_system_file_system();
    Result<OpenedPad> opened = files->open_pad(utf8_of(file), PadOpen::existing);
    EXPECT_TRUE(opened);
    const Result<std::string> canonical = files->canonical_path(utf8_of(file));
    EXPECT_TRUE(canonical);
    if (!opened || !canonical) return {};
    return journal_text({opened->file->identity(), *canonical, former_size, false, false});
  }

  ChildResult run(std::vector<std::string> args) {
    ChildOptions options;
    options.argv = {REPLYPAD_PINNED};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.directory = dir_.path();
    options.environment = base_environment({});
    options.stdin_bytes = "\x1b";  // any question is cancelled: only the recovery counts
    return run_child(options);
  }

  ChildResult recover(const std::string& name = "reply.pad") { return run({"--recover", name}); }

  TempDir dir_;
};

TEST_F(WindowsRecoveryTrust, AJournalThatIsNotTheUsersOwnIsRefusedAndChangesNothing) {
  const std::string refused =
      "replypad: cannot recover PAD file 'reply.pad': its journal 'reply.pad-journal' is not to "
      "be trusted: ";
  const struct {
    const char* name;
    // False when this system cannot make it.
    std::function<bool(WindowsRecoveryTrust&)> make;
    std::string reason;
  } cases[] = {
      {"a symbolic link",
       [](WindowsRecoveryTrust& t) {
         write_file(t.path("elsewhere"), t.journal_for(t.pad(), kFormer.size()));
         // Without the right to make links, Windows makes one only in developer mode; Wine
         // says it made one and makes nothing.
         return CreateSymbolicLinkW(t.journal().c_str(), L"elsewhere",
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
                fs::is_symlink(t.journal());
       },
       "it is a symbolic link"},
      {"a second name",
       [](WindowsRecoveryTrust& t) {
         write_file(t.journal(), t.journal_for(t.pad(), kFormer.size()));
         return CreateHardLinkW(t.path("another-name").c_str(), t.journal().c_str(), nullptr) != 0;
       },
       "it has 2 names"},
      {"writable by others",
       [](WindowsRecoveryTrust& t) {
         write_file(t.journal(), t.journal_for(t.pad(), kFormer.size()));
         return let_everyone_write(t.journal());
       },
       "others may write to it"},
      {"a directory", [](WindowsRecoveryTrust& t) { return fs::create_directory(t.journal()); },
       "not a regular file"},
      {"larger than a journal can be",
       [](WindowsRecoveryTrust& t) {
         write_file(t.journal(), std::string(kJournalReadMax + 1, '\n'));
         return true;
       },
       "larger than " + std::to_string(kJournalReadMax) + " bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"elsewhere", "another-name", "reply.pad-journal"})
      fs::remove(path(name));
    write_file(pad(), kFormer + kTorn);
    if (!c.make(*this)) {
      std::printf("not tried: a journal that is %s, as none can be made here\n", c.name);
      continue;
    }
    const ChildResult result = recover();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, refused + c.reason + "; nothing was changed\n");
    EXPECT_EQ(read_file(pad()), kFormer + kTorn);
    EXPECT_TRUE(fs::exists(fs::symlink_status(journal())));
  }
}

// The user's editor saved the PAD file as a new file put in the old one's place: a journal of
// the old file is not the new one's, and no byte of it is cut off.
TEST_F(WindowsRecoveryTrust, AJournalOfAFileThatAnotherTookThePlaceOfIsNotApplied) {
  write_file(journal(), journal_for(pad(), kFormer.size()));
  const std::string unrelated(11700, 'u');
  write_file(path("saved.tmp"), unrelated);
  ASSERT_TRUE(MoveFileExW(path("saved.tmp").c_str(), pad().c_str(), MOVEFILE_REPLACE_EXISTING));
  const ChildResult result = recover();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stderr_bytes,
            "replypad: cannot recover PAD file 'reply.pad': its journal 'reply.pad-journal' is of "
            "another file (the PAD file was replaced since); check the end of the PAD file, then "
            "remove 'reply.pad-journal'\n");
  EXPECT_EQ(read_file(pad()), unrelated);
  EXPECT_TRUE(fs::exists(journal()));
}

// A file removed and made again may get the old one's index back (Wine's files are Linux's
// inodes): its creation time tells it apart where the system keeps one. Wine gives none, and
// there the take-back keeps every byte it cuts off.
TEST_F(WindowsRecoveryTrust, AFileMadeAgainUnderTheSameNameLosesNoByte) {
  write_file(journal(), journal_for(pad(), kFormer.size()));
  fs::remove(pad());
  const std::string unrelated(11700, 'u');
  write_file(pad(), unrelated);
  const ChildResult result = recover();
  auto files = make_system_file_system();
  const std::string torn = files->canonical_path(utf8_of(pad())).value() + kTornSuffix;
  if (result.exit_status == 1) {
    EXPECT_NE(result.stderr_bytes.find("is of another file"), std::string::npos)
        << result.stderr_bytes;
    EXPECT_EQ(read_file(pad()), unrelated);
  } else {
    EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
    EXPECT_EQ(read_file(pad()) + read_file(fs::u8path(torn)), unrelated);
  }
}

// A run killed while it had the file by one name leaves the journal that every other name finds:
// none is left behind, and no second journal is made.
TEST_F(WindowsRecoveryTrust, EverySpellingOfTheFileFindsItsOneJournal) {
  // A name too long for 8.3, so that it has a short name of its own.
  const fs::path file = path("my replies.pad");
  const fs::path its_journal = path("my replies.pad-journal");
  fs::remove(pad());
  fs::create_directory(path("sub"));
  write_file(file, kFormer);
  wchar_t short_name[MAX_PATH];
  const DWORD short_size = GetShortPathNameW(file.c_str(), short_name, MAX_PATH);
  ASSERT_GT(short_size, 0u);
  ASSERT_LT(short_size, static_cast<DWORD>(MAX_PATH));
  const std::string short_path = *utf8_from_wide(std::wstring(short_name, short_size));
  std::vector<std::string> spellings = {
      "MY REPLIES.PAD",
      "./sub/../my replies.pad",
      "my replies.pad.",
      short_path.substr(short_path.find_last_of('\\') + 1),
  };
  if (spellings.back() == "my replies.pad")
    std::printf("not tried: the short name, as this volume keeps none\n");
  TempDir scratch;
  if (const std::optional<std::string> linked = linked_name_of(dir_.path(), scratch.path()))
    spellings.push_back(*linked + "\\my replies.pad");
  else
    std::printf("not tried: a name through a directory link, as none can be made here\n");
  auto files = make_system_file_system();
  const std::string torn = files->canonical_path(utf8_of(file)).value() + kTornSuffix;
  const std::set<std::string> before = names_in(dir_.path());
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    // Left by a run on the file by its own name, taken back through this one.
    write_file(file, kFormer + kTorn);
    write_file(its_journal, journal_for(file, kFormer.size()));
    const ChildResult recovered = recover(spelling);
    EXPECT_EQ(recovered.exit_status, 0) << recovered.stderr_bytes;
    EXPECT_EQ(read_file(file), kFormer);
    EXPECT_EQ(read_file(fs::u8path(torn)), kTorn);
    fs::remove(fs::u8path(torn));
    EXPECT_EQ(names_in(dir_.path()), before);

    // Left by a run on the file by this name, taken back by a run on it by its own.
    write_file(file, kFormer + kTorn);
    write_file(its_journal,
               journal_for(fs::u8path(spelling).is_absolute() ? fs::u8path(spelling)
                                                              : dir_.path() / fs::u8path(spelling),
                           kFormer.size()));
    const ChildResult run_on_it =
        run({"-rtb", "-fGENE0042TARO000001", "article.txt", "my replies.pad"});
    EXPECT_EQ(run_on_it.exit_status, 0) << run_on_it.stderr_bytes;
    EXPECT_EQ(read_file(file), kFormer);
    fs::remove(fs::u8path(torn));
    EXPECT_EQ(names_in(dir_.path()), before);
  }
}

}  // namespace
}  // namespace replypad::testing
