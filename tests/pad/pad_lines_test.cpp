// Tests of the PAD file's line count: its line ends, whatever the lines hold, up to a Ctrl-Z.
#include "pad/pad_lines.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/chunked_source.hpp"
#include "support/fakes.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

constexpr const char* kPad = "/home/u/REPLY.PAD";

TEST(PadLines, CountsLineEndsUpToACtrlZ) {
  const struct {
    const char* name;
    std::string bytes;
    long lines;
  } cases[] = {
      {"empty", "", 0},
      {"one line", "old\r\n", 1},
      {"a last line without its line end", "old\r\nnew", 2},
      {"lone LFs", "a\nb\n", 2},
      {"a lone CR ends no line", "a\rb\r\n", 1},
      {"a line of 600 bytes is one line", "a\r\n" + std::string(600, 'y') + "\r\nb\r\n", 3},
      {"a line of 255 bytes and its CR LF", std::string(255, 'y') + "\r\nb\r\n", 2},
      {"Shift JIS bytes, LF among them", "\x82\xa0\x82\n\r\n"s, 2},
      {"a Ctrl-Z ends the text",
       "a\r\nb\r\n\x1a"
       "after\r\nmore\r\n",
       2},
      {"a Ctrl-Z inside a line", "a\r\nb\x1a\r\n", 2},
      {"a Ctrl-Z first",
       "\x1a"
       "a\r\n",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeFileSystem files;
    files.files[kPad] = c.bytes;
    const Result<long> lines = count_pad_lines(files, kPad);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, c.lines);
  }
  // Lines across the reads of a large file count once each.
  testing::FakeFileSystem files;
  std::string big;
  for (std::size_t i = 0; i < 100000; ++i) big += std::string(i % 7, 'x') + "\r\n";
  files.files[kPad] = big + "tail";
  const Result<long> lines = count_pad_lines(files, kPad);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, 100001);
}

TEST(PadLines, NoFileHasNoLinesAndAFailedReadIsAnError) {
  testing::FakeFileSystem files;
  const Result<long> none = count_pad_lines(files, kPad);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0);

  // A file read only in part would give the editor the wrong line.
  class FailingReads : public testing::FakeFileSystem {
   public:
    Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string&) override {
      return std::unique_ptr<ByteSource>(
          std::make_unique<testing::ChunkedSource>("a\r\nb\r\n", 3, "Input/output error"));
    }
  } failing;
  const Result<long> failed = count_pad_lines(failing, kPad);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message.words(), "Input/output error");
}

}  // namespace
}  // namespace replypad
