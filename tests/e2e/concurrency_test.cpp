// Runs that append to one PAD file at the same time: each template lands whole, one after another.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad::testing {
namespace {

// The PAD file's lock held by the test as another run would hold it, through the program's own
// file layer (flock(2) on POSIX, a byte range far past the data on Windows).
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& path) : files_(make_system_file_system()) {
    if (Result<OpenedPad> opened = files_->open_pad(path.string(), PadOpen::existing))
      pad_ = std::move(opened->file);
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool held() const { return pad_ != nullptr; }
  void release() { pad_.reset(); }

 private:
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<RandomAccessFile> pad_;
};

constexpr int kBodyLines = 2000;  // the template is larger than one buffered write

std::string body_of(int run) {
  std::string body;
  for (int line = 0; line < kBodyLines; ++line)
    body += "run " + std::to_string(run) + " line " + std::to_string(line) + " of the article\r\n";
  return body;
}

ChildOptions append_run(const TempDir& dir, int run) {
  const std::string article = "article" + std::to_string(run) + ".txt";
  write_file(dir.path() / article, "Subject : t\r\n" + body_of(run));
  ChildOptions options;
  options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", article, "reply.pad"};
  options.directory = dir.path();
  options.environment = base_environment({});
  options.stdin_bytes = "0";
  return options;
}

class SharedPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // No header, no editor: the template is exactly the quoted body.
    write_file(dir.path() / "QK.CTL", "EDIT:\r\n");
    write_file(dir.path() / "QKRTB.CTL", "SANSYO:ON\r\nIKATU:ON\r\n");
  }
  TempDir dir;
};

TEST_F(SharedPad, WaitsWhileAnotherRunHoldsTheLock) {
  write_file(dir.path() / "reply.pad", "kept\r\n");
  HeldLock held(dir.path() / "reply.pad");
  ASSERT_TRUE(held.held());
  ChildOptions options = append_run(dir, 1);
  options.stdin_bytes = "y0";
  auto finished = std::async(std::launch::async, [&] { return run_child(options); });
  // Whatever the program has done meanwhile, it may not have touched the locked file.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(read_file(dir.path() / "reply.pad"), "kept\r\n");
  held.release();
  EXPECT_EQ(finished.get().exit_status, 0);
  EXPECT_EQ(read_file(dir.path() / "reply.pad"), "kept\r\n" + body_of(1));
}

TEST_F(SharedPad, ParallelRunsNeverInterleave) {
  constexpr int kRuns = 12;
  std::vector<std::future<ChildResult>> runs;
  for (int run = 0; run < kRuns; ++run) {
    ChildOptions options = append_run(dir, run);
    options.stdin_bytes = "y0";
    runs.push_back(std::async(std::launch::async, [options] { return run_child(options); }));
  }
  for (auto& run : runs) {
    const ChildResult result = run.get();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  }

  // The file is the bodies one after another, in whatever order the runs got the lock.
  const std::string pad = read_file(dir.path() / "reply.pad");
  std::size_t at = 0;
  std::vector<bool> seen(kRuns, false);
  while (at < pad.size()) {
    const std::size_t digits = pad.find(' ', at + 4);
    ASSERT_NE(digits, std::string::npos);
    const int run = std::stoi(pad.substr(at + 4, digits - at - 4));
    ASSERT_TRUE(run >= 0 && run < kRuns && !seen[static_cast<std::size_t>(run)]);
    seen[static_cast<std::size_t>(run)] = true;
    const std::string body = body_of(run);
    ASSERT_EQ(pad.compare(at, body.size(), body), 0) << "run " << run << " was cut into";
    at += body.size();
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRuns);
}

}  // namespace
}  // namespace replypad::testing
