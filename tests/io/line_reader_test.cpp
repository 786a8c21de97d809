// Tests of the line reader: line ends in both modes, pieces of long lines, source edges, errors.
#include "io/line_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/chunked_source.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

using StepSource = testing::ChunkedSource;

// Collects lines until read_line returns false. That happens both at the end of the file and on a
// read error, so a caller who needs to tell them apart must ask the reader's status afterwards.
std::vector<std::string> read_all(LineReader& reader, std::size_t max) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.read_line(line, max)) lines.push_back(line);
  return lines;
}

// Reads bytes through a new source and reader. max bounds a piece of a line, step the bytes one
// read of the source gives, and buffer the reader's own store; the lines must not depend on the
// last two. The status is checked here, so this overload suits sources that do not fail.
std::vector<std::string> read_all(const std::string& bytes, LineMode mode, std::size_t max,
                                  std::size_t step,
                                  std::size_t buffer = LineReader::kDefaultBuffer) {
  StepSource source(bytes, step);
  LineReader reader(source, mode, buffer);
  auto lines = read_all(reader, max);
  EXPECT_TRUE(reader.status().ok());
  return lines;
}

// Text mode turns CR LF into LF and stops at a Ctrl-Z; a CR without an LF right after it is
// ordinary text. Binary mode changes nothing and merely splits after LF. A last line without a
// line end is still a line, and it comes back without one.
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
    // The limit of 255 is longer than any line in the table, so cutting plays no part here and a
    // difference can come only from the line ends or the step.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
      EXPECT_EQ(read_all(c.bytes, c.mode, 255, step), c.lines);
    }
  }
}

// The rest of a cut line comes with the next call, and a piece without an LF shows that the line
// goes on or the file has ended.
TEST(LineReader, LongLinesComeInPieces) {
  const std::string x300(300, 'x');
  const std::string c79(79, 'c');
  const struct {
    const char* name;
    std::string bytes;
    LineMode mode;
    // In binary mode the bytes of the line end count towards max: 78 bytes and CR LF with max 79
    // give 78 bytes and the CR, then the LF alone. In text mode the LF may come on top: 79 bytes
    // and CR LF give one piece of 80 bytes.
    std::size_t max;
    std::vector<std::string> lines;
  } cases[] = {
      {"300 bytes, max 255",
       x300 + "\n" + "z\n",
       LineMode::text,
       255,
       {std::string(255, 'x'), std::string(45, 'x') + "\n", "z\n"}},
      // In text mode a line that fills the room takes its line end along.
      {"79 + CR LF, max 79, text", c79 + "\r\nz", LineMode::text, 79, {c79 + "\n", "z"}},
      {"79 + LF, max 79, text", c79 + "\nz", LineMode::text, 79, {c79 + "\n", "z"}},
      {"80 + CR LF, max 79, text", c79 + "c\r\nz", LineMode::text, 79, {c79, "c\n", "z"}},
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

TEST(LineReader, BufferEndsChangeNothing) {
  // Every kind of line end and cut, at every distance from the end of the reader's buffer: the
  // lines must be those of one read of the whole file.
  const std::string dbcs = "\x82\xa0";  // one Shift JIS character
  const std::string pieces[] = {"ab\r\n",
                                "\r\n",
                                "x\r",
                                "lone\rcr\n",
                                "\n",
                                std::string(254, 'y') + dbcs + "\r\n",  // cut inside the character
                                std::string(255, 'z') + "\r\n",         // CR LF just past the cut
                                std::string(254, 'w') + "\r\n",         // CR as the 255th byte
                                "nul\0byte\r\n"s,
                                std::string(600, 'v') + "\n"};
  std::string bytes;
  // Three rounds make about 4,200 bytes, many times the small buffers below, so the buffer is
  // refilled at many different places within the pieces.
  for (int round = 0; round < 3; ++round)
    for (const std::string& piece : pieces) bytes += piece;
  for (const LineMode mode : {LineMode::text, LineMode::binary}) {
    for (const std::string& tail : {""s, "\x1a"s, "end\r"s}) {
      // In text mode the extra line must vanish behind the Ctrl-Z, yet appear after the other
      // tails. Binary files end with the tail itself, so there "end\r" tests a CR as the very last
      // byte.
      const std::string file = bytes + tail + (mode == LineMode::text ? "after ctrl-z\n" : "");
      // The reference: buffer and step both exceed the file, so no line meets a buffer end. It
      // shows only that the lines agree; the next test pins down what they are.
      const auto whole = read_all(file, mode, 255, 1 << 20, 1 << 20);
      // The smallest buffer is one byte more than the longest piece of 255. Growing it a byte at a
      // time moves the buffer ends across the line ends and cuts.
      for (std::size_t buffer = 256; buffer < 300; ++buffer) {
        for (const std::size_t step : {std::size_t{1}, std::size_t{13}, std::size_t{1} << 20}) {
          SCOPED_TRACE("buffer " + std::to_string(buffer) + ", step " + std::to_string(step));
          // An ASSERT, since one mistake would otherwise be reported for hundreds of combinations
          // of mode, tail, buffer and step.
          ASSERT_EQ(read_all(file, mode, 255, step, buffer), whole);
        }
      }
    }
  }
}

// A cut that would split a two-byte character moves back one byte, so a piece can be shorter than
// max. The run of 82 bytes shows why the scan starts at the line's beginning: after "y", 254 of
// them form 127 pairs and the cut at 255 falls between characters; with 255 of them and no "y",
// the last one leads the A0, and the cut falls at 254.
TEST(LineReader, KnownLinesAcrossBufferEnds) {
  const std::string dbcs = "\x82\xa0";
  const struct {
    const char* name;
    std::string bytes;
    LineMode mode;
    std::vector<std::string> lines;
  } cases[] = {
      // A character across the cut starts the next piece whole.
      {"255-byte cut inside a character, text",
       std::string(254, 'y') + dbcs + "y\r\n",
       LineMode::text,
       {std::string(254, 'y'), dbcs + "y\n"}},
      {"255-byte cut inside a character, binary",
       std::string(254, 'y') + dbcs + "\r\n",
       LineMode::binary,
       {std::string(254, 'y'), dbcs + "\r\n"}},
      // 82 is a lead byte and a trail byte: only a scan from the start tells which it is.
      {"characters found from the start of the line, binary",
       "y" + std::string(254, '\x82') + "\xa0\n",
       LineMode::binary,
       {"y" + std::string(254, '\x82'), "\xa0\n"}},
      {"characters found from the start of the line, shifted by one, binary",
       std::string(255, '\x82') + "\xa0\n",
       LineMode::binary,
       {std::string(254, '\x82'), "\x82\xa0\n"}},
      {"a lead byte without a trail byte is cut as it stands, binary",
       std::string(254, 'y') + "\x82" + " \n",
       LineMode::binary,
       {std::string(254, 'y') + "\x82", " \n"}},
      {"CR LF at the cut, text",
       std::string(254, 'w') + "\r\nz",
       LineMode::text,
       {std::string(254, 'w') + "\n", "z"}},
      {"Ctrl-Z right after a full line, text",
       std::string(255, 'q') + "\x1a" + "gone\n",
       LineMode::text,
       {std::string(255, 'q')}},
  };
  // A buffer of 256 bytes puts the end of the buffer at the cut, 257 just past it.
  for (const std::size_t buffer :
       {std::size_t{256}, std::size_t{257}, LineReader::kDefaultBuffer}) {
    // A step of 255 ends the first read exactly at the cut, before the reader has seen the byte
    // that decides whether a character or a line end crosses it.
    for (const std::size_t step : {std::size_t{1}, std::size_t{255}, std::size_t{1} << 20}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer) + ", step " +
                     std::to_string(step));
        EXPECT_EQ(read_all(c.bytes, c.mode, 255, step, buffer), c.lines);
      }
    }
  }
}

// Two readers go through equal sources in step, one giving views and one giving copies. The view
// is compared before the next call on its reader.
TEST(LineReader, ViewsHoldTheSameLines) {
  const std::string bytes = "one\r\ntwo\rthree\n" + std::string(300, 'x') + "\r\nlast";
  StepSource by_view_source(bytes, 5), by_copy_source(bytes, 5);
  LineReader by_view(by_view_source, LineMode::text, 256);
  LineReader by_copy(by_copy_source, LineMode::text, 256);
  std::string_view view;
  std::string copy;
  int lines = 0;
  while (by_view.next_line(view, 255)) {
    ASSERT_TRUE(by_copy.read_line(copy, 255));
    EXPECT_EQ(view, copy);
    ++lines;
  }
  // Both readers must end together; without this, extra lines from the copying reader would go
  // unnoticed.
  EXPECT_FALSE(by_copy.read_line(copy, 255));
  // "one", "two\rthree", the 300 bytes as pieces of 255 and 45, and "last" make five.
  EXPECT_EQ(lines, 5);
}

TEST(LineReader, EmptySourceReadsNothing) {
  StepSource source("", 16);
  LineReader reader(source, LineMode::text);
  std::string line = "stale";
  EXPECT_FALSE(reader.read_line(line, 255));
  // read_line empties the string even when it returns false, so a caller does not see the previous
  // line again.
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.status().ok());
}

// A known size bounds what is read: with size 3 the second line is left out, and the end is found
// without another read. A size of 0 is not taken as an empty file; the text is read, and a second
// read finds its end. So does one when the file turns out shorter than its size.
TEST(LineReader, AFileOfKnownSizeIsReadAsLargeAsItWasOpened) {
  const std::string big(200'000, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t size;
    std::vector<std::string> lines;
    int reads;
  } cases[] = {
      {"a small file in one read, none for its end", "a\r\nb\r\n", 6, {"a\n", "b\n"}, 1},
      {"grown since: what it held at the open", "a\r\nb\r\nc\r\n", 3, {"a\n"}, 1},
      {"shorter since: what is there", "a\r\n", 6, {"a\n"}, 2},
      {"a size of 0 with text", "a\r\n", 0, {"a\n"}, 2},
      {"larger than the buffer",
       big + "\r\n",
       big.size() + 2,
       {big.substr(0, 255), big.substr(255, 255)},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The step exceeds the largest case, so the source does not split a read and the count
    // reflects what the reader asked for.
    StepSource source(c.bytes, 1'000'000);
    // Set before the reader is made, so the size is in place whenever the reader asks for it.
    source.size = c.size;
    LineReader reader(source, LineMode::text);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < 2 && reader.read_line(line, 255)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(reader.status().ok());
    EXPECT_EQ(source.reads, c.reads);
  }
}

// Bytes that arrived before the error are still given out as lines, the unfinished "cd" included;
// the failure shows in the status, not in the lines.
TEST(LineReader, ReadErrorIsReported) {
  for (const LineMode mode : {LineMode::text, LineMode::binary}) {
    SCOPED_TRACE(mode == LineMode::text ? "text" : "binary");
    StepSource source("ab\ncd", 2, "Input/output error");
    LineReader reader(source, mode);
    // The overload that takes a reader is used because the other expects a good status.
    EXPECT_EQ(read_all(reader, 255), (std::vector<std::string>{"ab\n", "cd"}));
    EXPECT_FALSE(reader.status().ok());
    EXPECT_EQ(reader.status().error().message.words(), "Input/output error");
    // Once the file has failed, it is not read again.
    const int reads = source.reads;
    std::string line;
    EXPECT_FALSE(reader.read_line(line, 255));
    EXPECT_EQ(source.reads, reads);
  }
}

}  // namespace
}  // namespace replypad
