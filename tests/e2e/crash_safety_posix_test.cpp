// The PAD file never keeps a torn template: not after SIGKILL in the middle of a long quote, not
// after an interrupt or a full disk during an endless article; and a PAD file that is no regular
// file is refused before the question instead of hanging the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/ended_run_checks.hpp"
#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.path() / "QK.CTL", "EDIT:\r\n");
    // No date or time in the template, so that every run writes the same bytes.
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\nINYOU:> \r\nSANSYO:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
    options.directory = dir.path();
    options.environment = base_environment({});
    // No editor: without a PATH a run on a terminal finds none of the system's to fall back on.
    options.environment.erase("PATH");
    options.stdin_bytes = "0";
    // Safety net: a run that would grow the PAD file without end stops at this size.
    options.file_size_limit = 512u << 20;
  }

  fs::path pad() const { return dir.path() / "reply.pad"; }
  fs::path journal() const { return dir.path() / "reply.pad-journal"; }

  // Starts the program on a terminal and answers the question with "0" once it waits for it.
  static void answer(TerminalChild& child) {
    for (int i = 0; i < 1000; ++i) {
      termios modes{};
      if (tcgetattr(child.master(), &modes) == 0 && !(modes.c_lflag & ICANON)) break;
      usleep(5000);
    }
    child.send("0");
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

TEST_F(CrashSafety, PadFileThatIsNoRegularFileIsRefusedBeforeTheQuestion) {
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  for (const std::string path : {"/dev/zero", "/dev/full", "fifo"}) {
    SCOPED_TRACE(path);
    options.argv.back() = path;
    const ChildResult result = run_child(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes,
              "replypad: cannot open PAD file '" + path + "': not a regular file\n");
    EXPECT_EQ(result.stdout_bytes, "\x1b[0m");  // no question was drawn
  }
}

// An article that never ends: a pipe whose writer sends the header and then, for ever, lines
// (fast) or nothing at all (silent), until the program closes its end.
class EndlessArticle {
 public:
  enum class Pace { fast, silent };
  EndlessArticle(const fs::path& fifo, Pace pace) {
    // The writer learns that the program has gone from a failed write, not from SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo";
    writer_ = std::thread([fifo, pace, this] {
      const int fd = open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      const std::string header = "Subject : endless\r\n";
      const std::string lines = [] {
        std::string text;
        while (text.size() < 65536) text += "an endless thread goes on and on\r\n";
        return text;
      }();
      bool open_end = write(fd, header.data(), header.size()) > 0;
      while (open_end && !stop_) {
        if (pace == Pace::fast)
          open_end = write(fd, lines.data(), lines.size()) > 0;  // fails once the reader is gone
        else
          usleep(10000);
      }
      close(fd);
    });
  }
  ~EndlessArticle() {
    stop_ = true;
    writer_.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread writer_;
};

TEST_F(CrashSafety, EndlessArticleStopsAtTheFirstFailedWrite) {
  write_file(pad(), "years of replies\r\n");
  const EndlessArticle article(dir.path() / "endless", EndlessArticle::Pace::fast);
  options.argv[3] = "endless";
  options.file_size_limit = 4u << 20;
  const ChildResult result = run_child(options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stderr_bytes, "replypad: cannot write PAD file 'reply.pad': File too large\n");
  EXPECT_EQ(read_file(pad()), "years of replies\r\n");
  EXPECT_FALSE(fs::exists(journal()));
}

// An interrupt in the middle of an endless quote, fast or silent, takes the append back at once
// and ends the run as the signal does.
TEST_F(CrashSafety, InterruptDuringAnEndlessQuoteTakesTheAppendBack) {
  struct Case {
    EndlessArticle::Pace pace;
    int signal_number;
  };
  int round = 0;
  for (const auto& [pace, signal_number] :
       {Case{EndlessArticle::Pace::fast, SIGINT}, Case{EndlessArticle::Pace::fast, SIGTERM},
        Case{EndlessArticle::Pace::silent, SIGHUP}, Case{EndlessArticle::Pace::silent, SIGINT}}) {
    SCOPED_TRACE(signal_number);
    write_file(pad(), "years of replies\r\n");
    const std::string fifo = "endless" + std::to_string(round++);
    const EndlessArticle article(dir.path() / fifo, pace);
    ChildOptions case_options = options;
    case_options.argv[3] = fifo;
    TerminalChild child(case_options);
    answer(child);
    // Wait until the append is under way: its journal is there.
    for (int i = 0; i < 400 && !fs::exists(journal()); ++i) usleep(5000);
    EXPECT_TRUE(fs::exists(journal()));
    const auto sent = steady_clock::now();
    kill(child.pid(), signal_number);
    const ChildResult result = child.wait();
    EXPECT_LT(steady_clock::now() - sent, std::chrono::seconds(2));
    EXPECT_EQ(result.exit_status, 128 + signal_number);
    EXPECT_EQ(read_file(pad()), "years of replies\r\n");
    EXPECT_FALSE(fs::exists(journal()));
  }
}

// SIGKILL at many moments spread over a long quote, then --recover and one more run: the PAD
// file is always its former bytes and whole templates, never a part of one.
TEST_F(CrashSafety, KilledAnywhereInALongQuoteLeavesNoTornTemplate) {
  std::string article = "Subject : a long thread\r\n";
  for (int i = 0; article.size() < (8u << 20); ++i)
    article +=
        "line " + std::to_string(i) + " of a thread quoted whole, to make the append long\r\n";
  write_file(dir.path() / "article.txt", article);
  const std::string former = "years of replies\r\n\x1a";
  const std::string kept = former.substr(0, former.size() - 1);  // the Ctrl-Z is overwritten

  // A clean run gives the template and how long an append takes here.
  write_file(pad(), former);
  const auto started = steady_clock::now();
  {
    TerminalChild child(options);
    answer(child);
    ASSERT_EQ(child.wait().exit_status, 0);
  }
  const auto clean_run = steady_clock::now() - started;
  const std::string whole = read_file(pad()).substr(kept.size());
  ASSERT_GT(whole.size(), article.size());

  constexpr int kMoments = 16;
  int taken_back = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    SCOPED_TRACE(moment);
    write_file(pad(), former);
    TerminalChild child(options);
    answer(child);
    std::this_thread::sleep_for(clean_run * moment / kMoments);
    kill(child.pid(), SIGKILL);
    child.wait();
    const bool torn = fs::exists(journal());
    const ChildResult recovered = recover();
    expect_former_or_whole(torn, recovered, read_file(pad()), former, kept + whole, dir.path());
    EXPECT_FALSE(fs::exists(journal()));
    if (torn) ++taken_back;
    // The next run appends one whole template after whatever the killed one left whole.
    TerminalChild next(options);
    answer(next);
    EXPECT_EQ(next.wait().exit_status, 0);
    const std::string final_bytes = read_file(pad());
    EXPECT_TRUE(final_bytes == kept + whole || final_bytes == kept + whole + whole);
  }
  // Most moments fall in the middle of the append; otherwise this test would prove nothing.
  EXPECT_GT(taken_back, 0);
}

// A run that finds a dead run's journal puts the file back itself before it counts the lines.
TEST_F(CrashSafety, NextRunTakesBackWhatAKilledRunLeft) {
  std::string article = "Subject : a long thread\r\n";
  while (article.size() < (32u << 20)) article += "a line of a thread quoted whole\r\n";
  write_file(dir.path() / "article.txt", article);
  write_file(pad(), "years of replies\r\n");
  TerminalChild child(options);
  answer(child);
  // Killed once the append has begun, so that there is a template to take back.
  for (int i = 0; i < 20000 && !(fs::exists(journal()) && fs::file_size(pad()) > 18); ++i)
    usleep(200);
  kill(child.pid(), SIGKILL);
  child.wait();
  ASSERT_TRUE(fs::exists(journal())) << "the run ended before it could be killed";

  write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
  options.stdin_bytes = "\x1b";  // the user cancels: the file is still put back
  const ChildResult result = run_child(options);
  EXPECT_EQ(result.exit_status, 0);
  // What the killed run had written is kept beside the file, named in the notice.
  const std::string notice =
      "replypad: the PAD file 'reply.pad' was put back to its former 18 bytes: an earlier run "
      "ended in the middle of a template; the ";
  ASSERT_TRUE(result.stderr_bytes.starts_with(notice)) << result.stderr_bytes;
  const std::size_t quote = result.stderr_bytes.find("kept in '") + 9;
  const std::string torn =
      result.stderr_bytes.substr(quote, result.stderr_bytes.rfind('\'') - quote);
  const std::string kept = read_file(torn);
  EXPECT_TRUE(kept.starts_with("'*****")) << "the torn bytes are the template's";
  EXPECT_EQ(result.stderr_bytes,
            notice + std::to_string(kept.size()) + " bytes taken off are kept in '" + torn + "'\n");
  EXPECT_EQ(read_file(pad()), "years of replies\r\n");
  EXPECT_FALSE(fs::exists(journal()));
}

}  // namespace
}  // namespace replypad::testing
