// A PAD file the user may write but not read is reported, never recreated empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

TEST(PadPermissions, AWriteOnlyPadFileIsAnErrorAndKeepsItsBytes) {
  TempDir dir;
  write_file(dir.path() / "QK.CTL", "EDIT:vz\r\n");
  write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
  write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
  const fs::path pad = dir.path() / "reply.pad";
  write_file(pad, "years of replies\r\n");

  // The other user may not reach the build tree, so the program runs from a copy beside its files.
  const fs::path program = dir.path() / "replypad";
  fs::copy_file(REPLYPAD_BINARY, program);
  ChildOptions options;
  options.argv = {program.string(), "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
  options.directory = dir.path();
  options.environment = base_environment({});
  options.stdin_bytes = "0";
  // Root reads every file, so the run becomes a user for whom the mode bits count.
  if (geteuid() == 0) {
    options.run_as = kNobody;
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  fs::permissions(pad, fs::perms::owner_write);

  const ChildResult result = run_child(options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stderr_bytes, "replypad: cannot open PAD file 'reply.pad': Permission denied\n");
  fs::permissions(pad, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(pad), "years of replies\r\n");
}

}  // namespace
}  // namespace replypad::testing
