// The POSIX services: search-path rules, shell quoting as /bin/sh reads it, case-blind names.
#include <gtest/gtest.h>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad {
namespace {

using testing::ChildOptions;
using testing::TempDir;

TEST(PosixPlatform, SearchPathPiecesAndDirectoryPrefixes) {
  // Four fields between the colons give three pieces: the empty one goes, and nothing is trimmed
  // from the others.
  EXPECT_EQ(split_search_path("/a::/b/: c"), (std::vector<std::string>{"/a", "/b/", " c"}));
  EXPECT_EQ(split_search_path(""), std::vector<std::string>{});
  EXPECT_EQ(directory_prefix("/opt/qk"), "/opt/qk/");
  EXPECT_EQ(directory_prefix("/opt/qk/"), "/opt/qk/");
  // The slash stays on, so the result can stand before another file name; a bare name gives empty
  // text, not "./".
  EXPECT_EQ(directory_of("cfg/QK.CTL"), "cfg/");
  EXPECT_EQ(directory_of("QK.CTL"), "");
}

TEST(PosixPlatform, QuotedArgumentsReachTheProgramUnchanged) {
  const std::vector<std::string> arguments = {"plain", "two words", "it's",  "$(touch x)",
                                              "`id`",  "a;b|c&d",   "\"q\"", "back\\slash",
                                              "*",     ""};
  std::string command = "printf '%s\\n'";
  std::string expected;
  for (const auto& argument : arguments) {
    // Unquoted, "it's" would open a quote that swallows what follows, and the empty argument would
    // vanish, leaving the output one blank line short of what is expected.
    command += " " + quote_argument(argument);
    expected += argument + "\n";
  }
  TempDir dir;
  ChildOptions options;
  options.argv = {"/bin/sh", "-c", command};
  options.directory = dir.path();
  options.environment = testing::base_environment({});
  EXPECT_EQ(testing::run_child(options).stdout_bytes, expected);
}

TEST(PosixPlatform, NamesAreFoundWhateverTheirLetterCase) {
  TempDir dir;
  testing::write_file(dir.path() / "QkRtb.Ctl", "x");
  auto files = make_system_file_system();
  const std::string wanted = (dir.path() / "QKRTB.CTL").string();
  // The answer is the spelling found in the directory, not the one asked for; a name without a
  // match gives empty text.
  EXPECT_EQ(files->find_ignoring_case(wanted), (dir.path() / "QkRtb.Ctl").string());
  EXPECT_EQ(files->find_ignoring_case((dir.path() / "QKERK.CTL").string()), "");
  std::string opened;
  EXPECT_NE(open_any_case(*files, wanted, &opened), nullptr);
  EXPECT_EQ(opened, (dir.path() / "QkRtb.Ctl").string());
}

TEST(PosixPlatform, ThePadFileIsOpenedWithoutTruncatingAndDirectoriesAreRefused) {
  TempDir dir;
  testing::write_file(dir.path() / "reply.pad", "kept");
  auto files = make_system_file_system();
  {
    // Even with PadOpen::create, a file that is already there must be reported as not created. The
    // block ends the handle's life before the bytes are read back below.
    OpenedPad opened = files->open_pad((dir.path() / "reply.pad").string(), PadOpen::create);
    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.created, Created::no);
  }
  EXPECT_EQ(testing::read_file(dir.path() / "reply.pad"), "kept");
  OpenedPad refused = files->open_pad(dir.path().string(), PadOpen::create);
  EXPECT_EQ(refused.file, nullptr);
  EXPECT_FALSE(refused.status.ok);
  IoStatus status;
  // POSIX lets a directory be opened for reading and fails only at the first read, so a plain open
  // would not be enough here: the refusal must come from open_for_reading itself, with the
  // system's words for EISDIR as its reason.
  EXPECT_EQ(files->open_for_reading(dir.path().string(), status), nullptr);
  EXPECT_EQ(status.reason, "Is a directory");
}

}  // namespace
}  // namespace replypad
