// On Windows as on POSIX, the PAD file is judged before the question: a read-only one, one in a
// missing directory, one that another program holds without sharing and a link to nothing are
// refused, the file unchanged and no editor started. And a command interpreter (COMSPEC) that
// does not start is told as an editor that did not start, the template kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/child_process.hpp"
#include "support/windows_paths.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFormer = "years of replies\r\n";

// A run directory with the control files, an article, a PAD file with former replies, an editor
// "vz" that records its arguments, and Enter as the key.
class WindowsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir() / "QK.CTL", "EDIT:vz\r\n");
    write_file(dir() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir() / "article.txt", "Subject : hello\r\nbody\r\n");
    write_file(pad(), kFormer);
    fs::create_directories(bin());
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, bin() / "vz.exe");
    options.argv = {REPLYPAD_PINNED, "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
    options.directory = dir();
    options.environment = base_environment({utf8_of(bin())});
    options.environment["REPLYPAD_EDITOR_LOG"] = utf8_of(log());
    options.stdin_bytes = "\r";
  }

  fs::path dir() const { return temp_.path() / "run"; }
  fs::path bin() const { return temp_.path() / "bin"; }
  fs::path log() const { return temp_.path() / "editor.log"; }
  fs::path pad() const { return dir() / "reply.pad"; }

  // That the run stopped before the question, with `reason` for the PAD file `shown`.
  void expect_refused(const ChildResult& result, const std::string& shown,
                      const std::string& reason) {
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes,
              "replypad: cannot open PAD file '" + shown + "': " + reason + "\n");
    EXPECT_EQ(result.stdout_bytes, "\x1b[0m");  // no question was drawn
    EXPECT_FALSE(fs::exists(log())) << "an editor ran: " << read_file(log());
    EXPECT_FALSE(fs::exists(dir() / "reply.pad-journal"));
  }

  ChildOptions options;

 private:
  TempDir temp_;
};

TEST_F(WindowsRun, AReadOnlyPadFileIsRefusedBeforeTheQuestion) {
  const std::wstring name = pad().wstring();
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  const ChildResult result = run_child(options);
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);  // or the directory stays
  expect_refused(result, "reply.pad", "Permission denied");
  EXPECT_EQ(read_file(pad()), kFormer);
}

TEST_F(WindowsRun, APadFileInAMissingDirectoryIsRefusedBeforeTheQuestion) {
  for (const char* missing : {"nodir\\reply.pad", "下書き\\reply.pad", "下書き\\返信.pad"}) {
    SCOPED_TRACE(missing);
    options.argv.back() = missing;
    expect_refused(run_child(options), missing, "No such file or directory");
  }
  EXPECT_EQ(read_file(pad()), kFormer);
}

TEST_F(WindowsRun, APadFileAnotherProgramHoldsWithoutSharingIsRefusedBeforeTheQuestion) {
  // Held for reading and writing, as an editor that locks its file does; sharing nothing, or
  // sharing only the reading, which still keeps out a writer.
  for (const DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    SCOPED_TRACE(sharing);
    const HANDLE held = CreateFileW(pad().wstring().c_str(), GENERIC_READ | GENERIC_WRITE, sharing,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ChildResult result = run_child(options);
    CloseHandle(held);
    expect_refused(result, "reply.pad",
                   "another program has the file open and does not share it; close it there and "
                   "try again");
  }
  EXPECT_EQ(read_file(pad()), kFormer);
}

TEST_F(WindowsRun, ALinkToNothingIsRefusedBeforeTheQuestion) {
  fs::remove(pad());
  // Without the right to make links, Windows makes one only in developer mode; Wine says it
  // made one and makes nothing.
  const std::wstring link = pad().wstring();
  WIN32_FIND_DATAW entry{};
  const bool made = CreateSymbolicLinkW(link.c_str(), L"nowhere.pad",
                                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const HANDLE listed = made ? FindFirstFileW(link.c_str(), &entry) : INVALID_HANDLE_VALUE;
  if (listed == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no symbolic link can be made here";
  FindClose(listed);
  // Creating the file through it would never succeed, and trying again would never end.
  expect_refused(run_child(options), "reply.pad", "a symbolic link to a file that does not exist");
  EXPECT_FALSE(fs::exists(dir() / "nowhere.pad"));
}

TEST_F(WindowsRun, ACommandInterpreterThatDoesNotStartIsTold) {
  // What a run whose editor starts leaves in the PAD file.
  ASSERT_EQ(run_child(options).exit_status, 0);
  const std::string with_template = read_file(pad());
  ASSERT_GT(with_template.size(), std::string(kFormer).size());
  fs::remove(log());

  fs::create_directories(dir() / "a directory");
  write_file(dir() / "text.exe", "no program\r\n");
  const struct {
    fs::path comspec;
    const char* reason;
  } cases[] = {
      {dir() / "nowhere" / "cmd.exe", "No such file or directory"},
      {dir() / "a directory", "Permission denied"},
      {dir() / "text.exe", "Exec format error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8_of(c.comspec));
    write_file(pad(), kFormer);
    options.environment["COMSPEC"] = utf8_of(c.comspec);
    const ChildResult result = run_child(options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, "replypad: the editor 'vz' did not start (cannot start " +
                                       utf8_of(c.comspec) + ": " + c.reason +
                                       "); the template is in 'reply.pad'\n");
    EXPECT_EQ(read_file(pad()), with_template);
    EXPECT_FALSE(fs::exists(log())) << "an editor ran: " << read_file(log());
  }
}

}  // namespace
}  // namespace replypad::testing
