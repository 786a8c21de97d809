// Tests of reading a file whole and handing it on from memory.
#include "io/memory_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace replypad {
namespace {

// Hands out its bytes at most `step` a read, then ends, or fails when `fails` is set.
class StepSource : public ByteSource {
 public:
  StepSource(std::string bytes, std::size_t step, bool fails)
      : bytes_(std::move(bytes)), step_(step), fails_(fails) {}
  std::size_t read(char* buffer, std::size_t capacity, IoStatus& status) override {
    if (at_ == bytes_.size() && fails_) {
      status = IoStatus::failure("Input/output error");
      return 0;
    }
    status = IoStatus::success();
    const std::size_t n = std::min({capacity, step_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t step_;
  bool fails_;
  std::size_t at_ = 0;
};

// Every byte value, over more than one read of the reader's buffer.
std::string long_bytes() {
  std::string bytes;
  for (std::size_t i = 0; i < 150'000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST(ReadWhole, TakesEveryByteWhateverTheReadsHandOut) {
  const std::string bytes = long_bytes();
  for (std::size_t step : {std::size_t{1}, std::size_t{4093}, bytes.size()}) {
    StepSource source(bytes, step, false);
    IoStatus status;
    EXPECT_EQ(read_whole(source, status), bytes) << "step " << step;
    EXPECT_TRUE(status);
  }
  StepSource empty("", 10, false);
  IoStatus status;
  EXPECT_EQ(read_whole(empty, status), "");
  EXPECT_TRUE(status);
}

TEST(ReadWhole, AReadErrorEndsTheBytesAndIsReported) {
  StepSource source("PAD:ON\r\nMAE:\r\n", 5, true);
  IoStatus status;
  EXPECT_EQ(read_whole(source, status), "PAD:ON\r\nMAE:\r\n");
  EXPECT_EQ(status.reason, "Input/output error");
}

TEST(MemorySource, GivesItsBytesBackInReadsOfTheCallersSize) {
  const std::string bytes = long_bytes();
  MemorySource source(bytes);
  std::string back;
  char buffer[1000];
  IoStatus status = IoStatus::failure("not read yet");
  for (std::size_t n; (n = source.read(buffer, sizeof buffer, status)) != 0;) {
    EXPECT_LE(n, sizeof buffer);
    back.append(buffer, n);
  }
  EXPECT_TRUE(status.ok);
  EXPECT_EQ(back, bytes);
}

}  // namespace
}  // namespace replypad
