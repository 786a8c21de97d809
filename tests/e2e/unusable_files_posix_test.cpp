// Files that are there but cannot be used: each is an error before the question, naming the file
// and the reason, and leaves every file as it was; a profile named on the command line and found
// nowhere is a warning; an editor that fails is an error after the template is in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr const char* kQuestion = "\x1b[32m";  // the question's colour: it was asked
const std::string kPad = "years of replies\r\n";

// A run directory with QK.CTL, an RTB profile, an article and a PAD file; the program runs from
// a copy beside them, as a user for whom the mode bits count.
class RunDirectory {
 public:
  RunDirectory() {
    write_file(path("QK.CTL"), "EDIT:vz\r\n");
    write_file(path("QKRTB.CTL"), "PAD:ON\r\nTITLE:ON\r\n");
    write_file(path("article.txt"), "Subject : hello\r\nbody\r\n");
    write_file(path("reply.pad"), kPad);
    fs::create_directories(path("bin"));
    write_file(path("bin/vz"), "#!/bin/sh\nexit 0\n");
    fs::permissions(path("bin/vz"), fs::perms::owner_all);
    fs::copy_file(REPLYPAD_BINARY, path("replypad"));
  }

  fs::path path(const std::string& name) const { return dir_.path() / name; }

  ChildResult run(std::vector<std::string> args = {}, const std::string& search = {}) {
    if (geteuid() == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
        (void)lchown(entry.path().c_str(), kNobody, kNobody);
      (void)chown(dir_.path().c_str(), kNobody, kNobody);
    }
    ChildOptions options;
    options.argv = {path("replypad").string(), "-rtb", "-fGENE0042TARO000001"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.argv.push_back("article.txt");
    options.argv.push_back("reply.pad");
    options.directory = dir_.path();
    options.environment = base_environment({path("bin").string()});
    if (!search.empty()) options.environment["PATH"] = search + ":" + path("bin").string();
    options.stdin_bytes = "0";
    // Root reads every file, so the run becomes a user for whom the mode bits count.
    if (geteuid() == 0) options.run_as = kNobody;
    return run_child(options);
  }

 private:
  TempDir dir_;
};

TEST(UnusableFiles, AreErrorsBeforeTheQuestion) {
  const struct {
    const char* name;
    std::function<void(RunDirectory&)> make;
    std::string error;
  } cases[] = {
      {"QK.CTL that cannot be read",
       [](RunDirectory& d) { fs::permissions(d.path("QK.CTL"), fs::perms::none); },
       "replypad: cannot read control file 'QK.CTL': Permission denied\n"},
      {"a profile that cannot be read",
       [](RunDirectory& d) { fs::permissions(d.path("QKRTB.CTL"), fs::perms::none); },
       "replypad: cannot read control file 'QKRTB.CTL': Permission denied\n"},
      {"a directory as the profile",
       [](RunDirectory& d) {
         fs::remove(d.path("QKRTB.CTL"));
         fs::create_directory(d.path("QKRTB.CTL"));
       },
       "replypad: cannot read control file 'QKRTB.CTL': Is a directory\n"},
      {"a read-only PAD file",
       [](RunDirectory& d) { fs::permissions(d.path("reply.pad"), fs::perms::owner_read); },
       "replypad: cannot open PAD file 'reply.pad': Permission denied\n"},
      {"a link to nothing as the PAD file",
       [](RunDirectory& d) {
         fs::remove(d.path("reply.pad"));
         fs::create_symlink("gone.pad", d.path("reply.pad"));
       },
       "replypad: cannot open PAD file 'reply.pad': a symbolic link to a file that does not "
       "exist\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    c.make(dir);
    const ChildResult result = dir.run();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, c.error);
    EXPECT_EQ(result.stdout_bytes.find(kQuestion), std::string::npos) << "the question was asked";
    if (fs::is_regular_file(fs::symlink_status(dir.path("reply.pad")))) {
      fs::permissions(dir.path("reply.pad"), fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(read_file(dir.path("reply.pad")), kPad);
    }
  }
}

TEST(UnusableFiles, AProfileOnPathThatCannotBeReadStopsTheSearch) {
  RunDirectory dir;
  fs::remove(dir.path("QKRTB.CTL"));
  fs::create_directories(dir.path("first"));
  fs::create_directories(dir.path("second"));
  write_file(dir.path("first/QKRTB.CTL"), "PAD:ON\r\n");
  write_file(dir.path("second/QKRTB.CTL"), "NICKNAME:another\r\n");
  fs::permissions(dir.path("first/QKRTB.CTL"), fs::perms::none);
  // QK.CTL is not found along PATH: the profile is looked for there.
  fs::remove(dir.path("QK.CTL"));
  const ChildResult result =
      dir.run({}, dir.path("first").string() + ":" + dir.path("second").string());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stderr_bytes, "replypad: cannot read control file '" +
                                     dir.path("first/QKRTB.CTL").string() +
                                     "': Permission denied\n");
  EXPECT_EQ(read_file(dir.path("reply.pad")), kPad);
}

TEST(UnusableFiles, ADirectoryOnPathThatCannotBeSearchedHidesNothing) {
  RunDirectory dir;
  fs::create_directories(dir.path("closed"));
  fs::permissions(dir.path("closed"), fs::perms::none);
  const ChildResult result = dir.run({}, dir.path("closed").string());
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_EQ(result.stderr_bytes, "");
  fs::permissions(dir.path("closed"), fs::perms::owner_all);
}

TEST(UnusableFiles, ANamedProfileFoundNowhereIsAWarning) {
  RunDirectory dir;
  const ChildResult result = dir.run({"-cNOSUCH"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.stderr_bytes,
            "replypad: warning: no profile NOSUCH.CTL was found, beside QK.CTL or along PATH; "
            "the template is made with the default settings\n");
  EXPECT_NE(result.stdout_bytes.find(kQuestion), std::string::npos);
  // The defaults: no PAD: block, no title line; the body is not quoted.
  EXPECT_EQ(read_file(dir.path("reply.pad")), kPad);
}

TEST(UnusableFiles, ALinkToAPadFileIsFollowed) {
  RunDirectory dir;
  fs::rename(dir.path("reply.pad"), dir.path("real.pad"));
  fs::create_symlink("real.pad", dir.path("reply.pad"));
  const ChildResult result = dir.run();
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  EXPECT_TRUE(fs::is_symlink(dir.path("reply.pad")));
  const std::string real = read_file(dir.path("real.pad"));
  EXPECT_TRUE(real.starts_with(
      kPad +
      "'*************************************************************************\r\n"
      "*RES\r\nGENE\r\n42\r\n"))
      << real;
  EXPECT_TRUE(read_file(dir.path("real.pad")).ends_with("hello\r\n"));
}

TEST(EditorFailures, AreTold) {
  const struct {
    const char* name;
    std::string script;  // the editor; none: a name that is not there
    int status;
    std::string told;
  } cases[] = {
      {"not found", "", 1,
       "replypad: the editor 'nosuch-editor' failed (status 127); the template is in "
       "'reply.pad'\n"},
      {"exits with 3", "#!/bin/sh\nexit 3\n", 1,
       "replypad: the editor 'nosuch-editor' failed (status 3); the template is in 'reply.pad'\n"},
      {"exits with 0", "#!/bin/sh\nexit 0\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    write_file(dir.path("QK.CTL"), "EDIT:nosuch-editor\r\n");
    if (!c.script.empty()) {
      write_file(dir.path("bin/nosuch-editor"), c.script);
      fs::permissions(dir.path("bin/nosuch-editor"), fs::perms::owner_all);
    }
    const ChildResult result = dir.run();
    EXPECT_EQ(result.exit_status, c.status);
    // The shell says its own words first; ours is the last line.
    EXPECT_TRUE(result.stderr_bytes.ends_with(c.told)) << result.stderr_bytes;
    // The template is in, whatever the editor did.
    EXPECT_GT(read_file(dir.path("reply.pad")).size(), kPad.size());
  }
}

}  // namespace
}  // namespace replypad::testing
