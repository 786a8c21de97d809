// Tests of the steps the template writers share: the small text rules and the quoted body.
#include "writers/template_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "io/memory_source.hpp"
#include "pad/pad_file.hpp"
#include "support/chunked_source.hpp"
#include "support/fakes.hpp"

namespace replypad {
namespace {

// Checks the helper functions that template writers build on, first as plain text rules and then
// through a fake run with a real PAD writer. The text tests are tables of input and expected
// output, chosen around the limits of each rule. The body tests open a PAD file, write through the
// helpers and commit before comparing the stored bytes. One long quote is checked against a
// second, separate reading of the same article.
constexpr const char* kPad = "/pad/RTB.PAD";

// Leading blanks and a sign are accepted, and reading stops at the first character that is not a
// digit, so "  77xyz" gives 77. The result is written back without leading zeros or a plus sign.
// Zero, five digits or more, and text without digits leave the caller's value alone, which is why
// the number starts as "old".
TEST(TemplateSteps, ParseArticleNumber) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"123", "123"},    {"  77xyz", "77"}, {"\t5", "5"},
      {"0042", "42"},    {"+8", "8"},       {"-5", "-5"},
      {"9999", "9999"},  {"1", "1"},        {"0", "old"},
      {"", "old"},       {"abc", "old"},    {"10000", "old"},
      {"123456", "old"}, {"-", "old"},      {"+", "old"},
      {"  ", "old"},     {"x12", "old"},    {"12345678901234567890123", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string number = "old";
    parse_article_number(c.text, number);
    EXPECT_EQ(number, c.expected);
  }
}

// Only the ASCII space counts: a tab stays, and so does the two-byte blank \x81@ of Shift_JIS. A
// string of nothing but spaces is left whole instead of becoming empty.
TEST(TemplateSteps, TrimTrailingSpaces) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"ABC   ", "ABC"}, {"A  ", "A"},     {"A B", "A B"},         {"   ", "   "},
      {"", ""},          {"AB\t", "AB\t"}, {"AB\x81@", "AB\x81@"}, {" A ", " A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    trim_trailing_spaces(text);
    EXPECT_EQ(text, c.expected);
  }
}

// The title starts at the given offset and ends at CR, LF, NUL or 60 bytes, whichever comes first.
// A line shorter than the offset, such as "Subject" with offset 10, gives an empty title and must
// not be read past its end. The NUL case needs its length of 15 to carry the bytes behind the NUL.
TEST(TemplateSteps, TitleFromLineEndsAtTheLineEndOnly) {
  const std::string sixty(60, 't');
  const struct {
    std::string line;
    std::size_t from;
    std::string expected;
  } cases[] = {
      {"Subject : abc\r\n", 10, "abc"},
      {"Subject : abc\n", 10, "abc"},  // a file with LF line ends keeps its last title byte
      {"Subject : abc", 10, "abc"},    // so does a last line without any line end
      {"Subject : \r\n", 10, ""},
      {"Subject : x\r\n", 10, "x"},
      {"Subject", 10, ""},
      {"Subject : " + sixty + "more\r\n", 10, sixty},
      {std::string("Subject : a\0b\r\n", 15), 10, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(title_from_line(c.line, c.from), c.expected);
  }
}

// The first flag of the rule turns quoting marks on at all, and the second says whether the
// article may be quoted by number. "#123:" needs that second flag and the profile's quote_numbered
// together; if either is missing, the quote mark is used. An empty number still gives "#:".
TEST(TemplateSteps, QuotePrefix) {
  HostProfile numbered;
  numbered.quote_mark = "> ";
  numbered.quote_numbered = true;
  HostProfile marked = numbered;
  marked.quote_numbered = false;
  const struct {
    const char* name;
    const HostProfile& profile;
    QuoteRule rule;
    const char* number;
    const char* expected;
  } cases[] = {
      {"off, numbered", numbered, {false, true}, "123", ""},
      {"off, mark", marked, {false, false}, "123", ""},
      {"numbered article", numbered, {true, true}, "123", "#123:"},
      {"numbered, no number", numbered, {true, true}, "", "#:"},
      {"numbered profile, other article", numbered, {true, false}, "123", "> "},
      {"mark profile, numbered article", marked, {true, true}, "123", "> "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quote_prefix(c.profile, c.rule, c.number), c.expected);
  }
}

// The limit of 255 bytes counts the article's bytes without the prefix. The 300-byte line
// therefore becomes 255 bytes, then 45 with the line end, each behind "#7:". An empty line is a
// piece as well, and the last line stays without a line end.
TEST(TemplateSteps, WriteQuotedBodyPrefixesEveryPiece) {
  testing::FakeRun fake;
  const std::string y300(300, 'y');
  fake.files.files["/art"] = "one\r\n" + y300 + "\r\n\r\nlast";
  auto source = fake.files.open_for_reading("/art");
  LineReader article(**source, LineMode::binary);
  fake.run.article_file = &article;
  fake.run.state.pad_path = kPad;
  ASSERT_TRUE(open_pad_file(fake.run));

  write_quoted_body(fake.run, "#7:", 255);
  ASSERT_TRUE(fake.run.pad->commit().ok());
  EXPECT_EQ(fake.files.files[kPad], "#7:one\r\n#7:" + std::string(255, 'y') +
                                        "#7:" + std::string(45, 'y') + "\r\n#7:\r\n#7:last");
  EXPECT_EQ(fake.terminal.output, "");
}

// Reads of changing lengths, as a pipe gives them.
testing::ChunkedSource uneven_source(std::string bytes) {
  // A read of one byte can part a line's bytes from each other, while the large ones bring in many
  // lines at once.
  return testing::ChunkedSource(std::move(bytes), {1, 70000, 255, 4096, 100003, 17});
}

TEST(TemplateSteps, LongQuoteCrossesReadsAndFlushesWithEveryPieceWhole) {
  // Several PAD buffers of lines around the piece length, after a PAD file of odd length, read
  // in uneven pieces: the same bytes as prefix and piece one by one.
  std::string article;
  // Since 37 and 300 share no factor, the lengths pass through all values from 0 to 299 and so hit
  // both sides of the 255-byte limit. For i = 7 the line has 259 letters and must be split. Every
  // fifth line ends in LF alone, which has to survive unchanged.
  for (std::size_t i = 0; article.size() < 3 * PadFile::kBufferBytes; ++i)
    article +=
        std::string((i * 37) % 300, static_cast<char>('a' + i % 26)) + (i % 5 == 0 ? "\n" : "\r\n");
  article += "no line end";
  // This is 1009 bytes, so the appended text does not begin at a round offset.
  const std::string former = "old line\r\n" + std::string(997, 'o') + "\r\n";
  for (const std::string prefix : {"> ", "#1234:", ""}) {
    SCOPED_TRACE("prefix '" + prefix + "'");
    testing::FakeRun fake;
    fake.files.files[kPad] = former;
    fake.run.state.pad_path = kPad;
    ASSERT_TRUE(open_pad_file(fake.run));
    write_pad_text_line(fake.run, "*RES");
    testing::ChunkedSource source = uneven_source(article);
    LineReader reader(source, LineMode::binary);
    fake.run.article_file = &reader;
    write_quoted_body(fake.run, prefix, 255);
    ASSERT_TRUE(fake.run.pad->commit().ok());

    // The expected bytes come from a fresh reader over the same article, one piece at a time, so
    // neither the read sizes nor the PAD buffer can influence them.
    MemorySource again(article);
    LineReader pieces(again, LineMode::binary);
    std::string expected = former + "*RES\r\n";
    for (std::string piece; pieces.read_line(piece, 255);) expected += prefix + piece;
    EXPECT_EQ(fake.files.files[kPad], expected);
  }
}

// No article reader is set on this run, so the body step has to leave the PAD file as it was.
TEST(TemplateSteps, WriteQuotedBodyWithoutArticleWritesNothing) {
  testing::FakeRun fake;
  fake.files.files[kPad] = "old\r\n";
  fake.run.state.pad_path = kPad;
  ASSERT_TRUE(open_pad_file(fake.run));
  write_quoted_body(fake.run, "> ", 255);
  ASSERT_TRUE(fake.run.pad->commit().ok());
  EXPECT_EQ(fake.files.files[kPad], "old\r\n");
}

// Lines written before the PAD file is opened are dropped, not kept for later, so "before open"
// must be absent from the result. An empty text line still writes its CR LF.
TEST(TemplateSteps, PadLinesGoToThePadFile) {
  testing::FakeRun fake;
  fake.run.state.pad_path = kPad;
  write_pad_text_line(fake.run, "before open");  // no PAD file yet: nothing, and no crash
  ASSERT_TRUE(open_pad_file(fake.run));
  write_pad_line(fake.run, kRuleLine);
  write_pad_text_line(fake.run, "*RES");
  write_pad_text_line(fake.run, "");
  ASSERT_TRUE(fake.run.pad->commit().ok());
  EXPECT_EQ(fake.files.files[kPad], "'" + std::string(73, '*') + "\r\n*RES\r\n\r\n");
}

}  // namespace
}  // namespace replypad
