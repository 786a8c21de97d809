// The PAD file never keeps a torn template on Windows either: a run ended by TerminateProcess
// at many moments of a long quote, then --recover and one more run, leaves the former bytes or
// whole templates; a run that finds a dead run's journal puts the file back itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "e2e/ended_run_checks.hpp"
#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

class WindowsCrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.path() / "QK.CTL", "EDIT:\r\n");
    // No date or time in the template, so that every run writes the same bytes.
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\nINYOU:> \r\nSANSYO:ON\r\n");
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
    options.directory = dir.path();
    options.environment = base_environment({});
    options.stdin_bytes = "0";
  }

  fs::path pad() const { return dir.path() / "reply.pad"; }
  fs::path journal() const { return dir.path() / "reply.pad-journal"; }

  void write_long_article() {
    std::string article = "Subject : a long thread\r\n";
    for (int i = 0; article.size() < (24u << 20); ++i)
      article +=
          "line " + std::to_string(i) + " of a thread quoted whole, to make the append long\r\n";
    write_file(dir.path() / "article.txt", article);
  }

  bool journal_appears() const {
    for (int i = 0; i < 10000 && !fs::exists(journal()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fs::exists(journal());
  }

  ChildResult recover() {
    ChildOptions recovering = options;
    recovering.argv = {REPLYPAD_BINARY, "--recover", "reply.pad"};
    recovering.stdin_bytes.clear();
    return run_child(recovering);
  }

  TempDir dir;
  ChildOptions options;
};

TEST_F(WindowsCrashSafety, TerminatedAnywhereInALongQuoteLeavesNoTornTemplate) {
  write_long_article();
  const std::string former = "years of replies\r\n\x1a";
  const std::string kept = former.substr(0, former.size() - 1);  // the Ctrl-Z is overwritten

  // A clean run gives the template and how long its append takes here, from the journal's
  // making to the run's end: the moments fall in the append, however long the start takes.
  write_file(pad(), former);
  steady_clock::duration append{};
  {
    StartedChild child(options);
    ASSERT_TRUE(journal_appears());
    const auto appeared = steady_clock::now();
    ASSERT_EQ(child.wait().exit_status, 0);
    append = steady_clock::now() - appeared;
  }
  const std::string whole = read_file(pad()).substr(kept.size());
  ASSERT_GT(whole.size(), std::string::size_type{24u << 20});

  constexpr int kMoments = 12;
  int taken_back = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    SCOPED_TRACE(moment);
    write_file(pad(), former);
    {
      StartedChild child(options);
      journal_appears();
      std::this_thread::sleep_for(append * moment / kMoments);
      child.terminate();
    }
    const bool torn = fs::exists(journal());
    const ChildResult recovered = recover();
    expect_former_or_whole(torn, recovered, read_file(pad()), former, kept + whole, dir.path());
    EXPECT_FALSE(fs::exists(journal()));
    if (torn) ++taken_back;
    // The next run appends one whole template after whatever the ended one left whole.
    EXPECT_EQ(run_child(options).exit_status, 0);
    const std::string final_bytes = read_file(pad());
    EXPECT_TRUE(final_bytes == kept + whole || final_bytes == kept + whole + whole);
  }
  // Some moments fall in the middle of the append; otherwise this test would prove nothing.
  EXPECT_GT(taken_back, 0);
}

TEST_F(WindowsCrashSafety, NextRunTakesBackWhatATerminatedRunLeft) {
  write_long_article();
  write_file(pad(), "years of replies\r\n");
  {
    StartedChild child(options);
    ASSERT_TRUE(journal_appears()) << "the run ended before it could be ended";
    // Once the append has begun, so that there is a template to take back.
    for (int i = 0; i < 10000 && fs::file_size(pad()) <= 18; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    child.terminate();
  }
  ASSERT_TRUE(fs::exists(journal()));

  write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
  options.stdin_bytes = "\x1b";  // the user cancels: the file is still put back
  const ChildResult result = run_child(options);
  EXPECT_EQ(result.exit_status, 0);
  // What the ended run had written is kept beside the file, not thrown away.
  const std::regex kept(
      "replypad: the PAD file 'reply.pad' was put back to its former 18 bytes: an earlier run "
      "ended in the middle of a template; the ([0-9]+) bytes taken off are kept in '([^']+)'\n");
  std::smatch found;
  ASSERT_TRUE(std::regex_match(result.stderr_bytes, found, kept)) << result.stderr_bytes;
  const std::string torn = read_file(dir.path() / fs::path(found[2].str()));
  EXPECT_EQ(std::to_string(torn.size()), found[1].str());
  EXPECT_EQ(read_file(pad()), "years of replies\r\n");
  EXPECT_FALSE(fs::exists(journal()));
}

}  // namespace
}  // namespace replypad::testing
