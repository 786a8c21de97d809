// Tests of the "*X*" macros in a profile's fixed lines.
#include "calendar/line_macros.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace replypad {
namespace {

// A clock whose seconds move on by one at every reading.
class SteppingClock : public Clock {
 public:
  LocalDateTime now() override { return {1991, 3, 5, 10, 0, readings_++}; }

 private:
  int readings_ = 0;
};

MacroFacts make_article(std::string_view number, std::string_view sender) {
  return {number, sender};
}

TEST(LineMacros, ExpandsEachMacroLetter) {
  struct Row {
    LocalDateTime at;
    std::string line, expected;
  };
  const LocalDateTime march_1991{1991, 3, 5, 14, 7, 9};
  const std::vector<Row> rows{
      {march_1991, "*Y*\x94N*M*\x8c\x8e*D*\x93\xfa(*W*)",  // *Y*年*M*月*D*日(*W*)
       "91\x94N"
       "03\x8c\x8e"
       "05\x93\xfa(\x89\xce)"},  // 91年03月05日(火)
      {march_1991, "(*w*)", "(Tue)"},
      {march_1991, "*h*:*m*:*s*", "14:07:09"},
      {{1989, 1, 7, 0, 0, 0}, "*H*", "64"},
      {{1989, 1, 8, 0, 0, 0}, "*H*", "01"},
      {{2026, 12, 20, 0, 0, 0}, "*H*", "08"},
      {{2026, 12, 20, 0, 0, 0},
       "*W**w*",
       "\x93\xfa"
       "Sun"},  // 日Sun
      {march_1991, "*N*-*I*", "123-ABC01234"},
      // The first byte decides; the rest of a macro piece is dropped.
      {march_1991, "Hello, world", "03"},
      {march_1991, "Dear all", "05"},
      {march_1991, "Ymd", "91"},
      {march_1991, "y", "y"},
      {march_1991, "Re: *N*", "Re: 123"},
      // Runs of '*' separate like one and never show.
      {march_1991, "***", ""},
      {march_1991, "", ""},
      {march_1991, "A**B", "AB"},
      {march_1991, "**x*y**", "xy"},
      // A clock reading no real date has no weekday.
      {{1991, 2, 29, 0, 0, 0}, "(*W*)", "()"},
  };
  const MacroFacts article = make_article("123", "ABC01234");
  for (const Row& row : rows) {
    testing::FakeClock clock(row.at);
    EXPECT_EQ(expand_line_macros(row.line, article, clock), row.expected) << row.line;
  }
}

TEST(LineMacros, EmptyArticleFieldsLeaveNothing) {
  testing::FakeClock clock;
  EXPECT_EQ(expand_line_macros("*N*\x94\xd4", make_article("", ""), clock), "\x94\xd4");  // 番
  EXPECT_EQ(expand_line_macros("[*I*]", make_article("", ""), clock), "[]");
}

TEST(LineMacros, ReadsTheClockForEveryMacro) {
  SteppingClock clock;
  EXPECT_EQ(expand_line_macros("*s*-*s*-*s*", MacroFacts{}, clock), "00-01-02");
}

TEST(LineMacros, CutsTheResultAt127Bytes) {
  testing::FakeClock clock;
  const MacroFacts article = make_article("1", "ABC01234");

  std::string line, whole;
  for (int i = 0; i < 20; ++i) {
    line += "*I*";
    whole += "ABC01234";
  }
  const std::string expanded = expand_line_macros(line, article, clock);
  EXPECT_EQ(expanded.size(), kExpandedLineMax);
  EXPECT_EQ(expanded, whole.substr(0, 127));

  EXPECT_EQ(expand_line_macros(std::string(200, 'x'), article, clock), std::string(127, 'x'));
  // Exactly at the limit nothing is lost.
  EXPECT_EQ(expand_line_macros(std::string(126, 'x') + "*N*", article, clock),
            std::string(126, 'x') + "1");
  // A kanji that no longer fits ends the line: what follows it does not take its place.
  EXPECT_EQ(expand_line_macros(std::string(126, 'x') + "\x8a\xbf*N*", article, clock),
            std::string(126, 'x'));
}

}  // namespace
}  // namespace replypad
