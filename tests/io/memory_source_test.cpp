// Tests of reading a file whole and handing it on from memory.
#include "io/memory_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/chunked_source.hpp"

namespace replypad {
namespace {

using testing::ChunkedSource;

// Every byte value, over more than one read of the reader's buffer.
std::string long_bytes() {
  std::string bytes;
  // 7 shares no factor with 256, so i * 7 % 256 passes through all 256 values before it repeats.
  for (std::size_t i = 0; i < 150'000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST(ReadWhole, TakesEveryByteWhateverTheReadsHandOut) {
  const std::string bytes = long_bytes();
  // 4093 does not divide 150,000: 36 full reads leave 2,652 bytes, so the last read with data is a
  // short one.
  for (std::size_t step : {std::size_t{1}, std::size_t{4093}, bytes.size()}) {
    ChunkedSource source(bytes, step);
    const Result<std::string> read = read_whole(source);
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_TRUE(read) << "step " << step;
    EXPECT_EQ(*read, bytes) << "step " << step;
  }
  ChunkedSource empty("", 10);
  const Result<std::string> read = read_whole(empty);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "");
}

TEST(ReadWhole, AFileOfKnownSizeIsReadWithoutAReadForItsEnd) {
  const std::string bytes = long_bytes();
  const struct {
    const char* name;
    std::string bytes;
    std::size_t step;
    // The size the source reports, which may differ from what `bytes` holds.
    std::uint64_t size;
    std::string read;
    // Reads expected, counting one that finds the end. 150,000 bytes by 4096 take 36 full reads
    // and one of 2,544, and none after it, as the size is reached; 3 bytes where 8 were promised
    // take a second read to learn that no more come.
    int reads;
  } cases[] = {
      {"in one read", "PAD:ON\r\n", 100, 8, "PAD:ON\r\n", 1},
      {"in as many reads as it takes", bytes, 4096, bytes.size(), bytes, 37},
      {"grown since: what it held at the open", "PAD:ON\r\nMAE:\r\n", 100, 8, "PAD:ON\r\n", 1},
      {"shorter since: what is there", "PAD", 100, 8, "PAD", 2},
      // A file of the kernel's says 0 and has text.
      {"a size of 0 with text", "PAD:ON\r\n", 100, 0, "PAD:ON\r\n", 2},
      {"empty", "", 100, 0, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkedSource source(c.bytes, c.step);
    source.size = c.size;
    const Result<std::string> read = read_whole(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.read);
    EXPECT_EQ(source.reads, c.reads);
  }
  // Larger than a control file may be: refused, whatever size it says.
  for (const std::uint64_t said : {std::uint64_t{0}, std::uint64_t{kControlFileMax + 1}}) {
    // One byte over the limit. With a reported size of 0, only the bytes themselves can show that
    // it is too large.
    ChunkedSource big(std::string(kControlFileMax + 1, 'x'), 65536);
    big.size = said;
    EXPECT_FALSE(read_whole(big));
  }
}

TEST(ReadWhole, AReadErrorPartWayIsAnError) {
  ChunkedSource source("PAD:ON\r\nMAE:\r\n", 5, "Input/output error");
  const Result<std::string> read = read_whole(source);
  // The text read before the error must not pass for the whole file.
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message.words(), "Input/output error");
}

TEST(MemorySource, GivesItsBytesBackInReadsOfTheCallersSize) {
  const std::string bytes = long_bytes();
  MemorySource source(bytes);
  std::string back;
  char buffer[1000];
  for (;;) {
    const Result<std::size_t> n = source.read(buffer, sizeof buffer);
    ASSERT_TRUE(n);
    // Only a read of 0 bytes ends the loop; a short one does not.
    if (*n == 0) break;
    EXPECT_LE(*n, sizeof buffer);
    back.append(buffer, *n);
  }
  EXPECT_EQ(back, bytes);
}

}  // namespace
}  // namespace replypad
