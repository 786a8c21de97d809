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

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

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

TEST(PadLines, FaultsAnEditorLeftFromTheTemplateOn) {
  const std::string typed = "\xef\xbc\x9a\xe8\xbf\x94\xe4\xbf\xa1";  // "：返信" in UTF-8
  const struct {
    const char* name;
    std::string bytes;
    long first_line;
    LineFaults faults;
  } cases[] = {
      {"Shift JIS with CR LF", "'***\r\n\x81\x46\x95\xd4\x90\x4d\r\n", 1, {}},
      {"UTF-8 typed, LF alone", "'***\r\n" + typed + "\n", 1, {{2}, {2}}},
      {"UTF-8 typed with CR LF", "a\r\n" + typed + "\r\nb\r\n" + typed + "\r\n", 1, {{2, 4}, {}}},
      {"a last line without its line end", "a\r\n" + typed, 1, {{2}, {}}},
      // Half-width kana that happen to be UTF-8 ("ﾃｽ" is "ý"): no Japanese, no warning.
      {"Shift JIS that is UTF-8 by chance", "\xc3\xbd\r\n", 1, {}},
      {"the user's earlier lines are not looked at", typed + "\nold\n'***\r\n", 3, {}},
      {"from the template's first line on", "old\n'***\n", 2, {{}, {2}}},
      {"a Ctrl-Z ends the text", "'***\r\n\x1a" + typed + "\n", 1, {}},
      {"a file shorter than the template's start", "a\r\n", 5, {}},
      // Whole reads of earlier lines are skipped by their count: the line numbers must still
      // be right where the template's first line falls inside a read.
      {"thousands of earlier lines",
       repeated(typed + "\n", 3000) + "'***\n" + typed + "\r\n",
       3001,
       {{3002}, {3001}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In reads of one byte too, so that no line is judged in pieces.
    for (const std::size_t step : {std::size_t{1}, std::size_t{4096}}) {
      testing::ChunkedSource source(c.bytes, step);
      const Result<LineFaults> faults = find_line_faults(source, c.first_line);
      ASSERT_TRUE(faults);
      EXPECT_EQ(faults->utf8, c.faults.utf8);
      EXPECT_EQ(faults->lone_lf, c.faults.lone_lf);
    }
  }
  // A source that starts at the template's first line, line 7 of the file, as the check reads
  // a file that the editor left as the append did.
  testing::ChunkedSource from_template("'***\n" + typed + "\r\n", 4096);
  const Result<LineFaults> numbered = find_line_faults(from_template, 7, 7);
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->utf8, std::vector<long>{8});
  EXPECT_EQ(numbered->lone_lf, std::vector<long>{7});
  testing::ChunkedSource failing("a\r\n", 2, "Input/output error");
  EXPECT_FALSE(find_line_faults(failing, 1));
}

}  // namespace
}  // namespace replypad
