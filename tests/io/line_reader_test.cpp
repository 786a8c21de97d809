// Tests of the line reader: line ends in both modes, pieces of long lines, source edges, errors.
#include "io/line_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace replypad {
namespace {

using namespace std::string_literals;

// Hands out its bytes at most `step` a read, then ends, or fails with `error` when one is set.
class StepSource : public ByteSource {
 public:
  StepSource(std::string bytes, std::size_t step, std::string error = {})
      : bytes_(std::move(bytes)), step_(step), error_(std::move(error)) {}

  std::size_t read(char* buffer, std::size_t capacity, IoStatus& status) override {
    ++reads;
    if (at_ == bytes_.size() && !error_.empty()) {
      status = IoStatus::failure(error_);
      return 0;
    }
    status = IoStatus::success();
    const std::size_t n = std::min({capacity, step_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

  int reads = 0;

 private:
  std::string bytes_;
  std::size_t step_;
  std::string error_;
  std::size_t at_ = 0;
};

std::vector<std::string> read_all(LineReader& reader, std::size_t max) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.read_line(line, max)) lines.push_back(line);
  return lines;
}

std::vector<std::string> read_all(const std::string& bytes, LineMode mode, std::size_t max,
                                  std::size_t step) {
  StepSource source(bytes, step);
  LineReader reader(source, mode);
  auto lines = read_all(reader, max);
  EXPECT_TRUE(reader.status().ok);
  return lines;
}

TEST(LineReader, LineEndsAndEndOfFileInBothModes) {
  const struct {
    const char* name;
    std::string bytes;
    LineMode mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"text CR LF reads as LF", "ab\r\ncd\r\n", LineMode::text, {"ab\n", "cd\n"}},
      {"text LF alone", "ab\ncd", LineMode::text, {"ab\n", "cd"}},
      {"text lone CR stays", "a\rb\r\n", LineMode::text, {"a\rb\n"}},
      {"text CR CR LF", "a\r\r\n", LineMode::text, {"a\r\n"}},
      {"text CR at the very end", "ab\r", LineMode::text, {"ab\r"}},
      {"text CR before Ctrl-Z", "ab\r\x1a\n", LineMode::text, {"ab\r"}},
      {"text Ctrl-Z ends the file",
       "ab\ncd\x1a"
       "ef\r\n",
       LineMode::text,
       {"ab\n", "cd"}},
      {"text Ctrl-Z first",
       "\x1a"
       "ab\n",
       LineMode::text,
       {}},
      {"text NUL bytes kept", "a\0b\r\n\0\n"s, LineMode::text, {"a\0b\n"s, "\0\n"s}},
      {"binary keeps CR LF and Ctrl-Z",
       "ab\r\ncd\x1a"
       "ef\r\n\x1a",
       LineMode::binary,
       {"ab\r\n",
        "cd\x1a"
        "ef\r\n",
        "\x1a"}},
      {"binary lone CR", "a\rb\n", LineMode::binary, {"a\rb\n"}},
      {"empty source", "", LineMode::text, {}},
  };
  // One byte a read puts every CR at the end of a read, its LF at the start of the next.
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
      EXPECT_EQ(read_all(c.bytes, c.mode, 255, step), c.lines);
    }
  }
}

TEST(LineReader, LongLinesComeInPieces) {
  const std::string x300(300, 'x');
  const std::string c79(79, 'c');
  const struct {
    const char* name;
    std::string bytes;
    LineMode mode;
    std::size_t max;
    std::vector<std::string> lines;
  } cases[] = {
      {"300 bytes, max 255",
       x300 + "\n" + "z\n",
       LineMode::text,
       255,
       {std::string(255, 'x'), std::string(45, 'x') + "\n", "z\n"}},
      {"79 + CR LF, max 79, text", c79 + "\r\nz", LineMode::text, 79, {c79, "\n", "z"}},
      {"79 + CR LF, max 79, binary", c79 + "\r\nz", LineMode::binary, 79, {c79, "\r\n", "z"}},
      {"78 + CR LF, max 79, text",
       c79.substr(1) + "\r\n",
       LineMode::text,
       79,
       {c79.substr(1) + "\n"}},
      {"78 + CR LF, max 79, binary",
       c79.substr(1) + "\r\n",
       LineMode::binary,
       79,
       {c79.substr(1) + "\r", "\n"}},
  };
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
      EXPECT_EQ(read_all(c.bytes, c.mode, c.max, step), c.lines);
    }
  }
}

TEST(LineReader, EmptySourceReadsNothing) {
  StepSource source("", 16);
  LineReader reader(source, LineMode::text);
  std::string line = "stale";
  EXPECT_FALSE(reader.read_line(line, 255));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.status().ok);
}

TEST(LineReader, ReadErrorIsReported) {
  for (const LineMode mode : {LineMode::text, LineMode::binary}) {
    SCOPED_TRACE(mode == LineMode::text ? "text" : "binary");
    StepSource source("ab\ncd", 2, "Input/output error");
    LineReader reader(source, mode);
    EXPECT_EQ(read_all(reader, 255), (std::vector<std::string>{"ab\n", "cd"}));
    EXPECT_FALSE(reader.status().ok);
    EXPECT_EQ(reader.status().reason, "Input/output error");
    // Once the file has failed, it is not read again.
    const int reads = source.reads;
    std::string line;
    EXPECT_FALSE(reader.read_line(line, 255));
    EXPECT_EQ(source.reads, reads);
  }
}

}  // namespace
}  // namespace replypad
