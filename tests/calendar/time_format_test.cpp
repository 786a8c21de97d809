// Tests of packed times and time pictures.
#include "calendar/time_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace replypad {
namespace {

// Checks how a time of day is packed into one number, split again and printed through a picture
// such as "gghhmmss". Times are built with pack_time and go either back through split_time or on
// to format_time, which prints blanks for a part that packing marked missing. Each table row holds
// one input and what it must give, so a new case is a new row.
PackedTime make_time(int hour, int minute, int second) { return pack_time(hour, minute, second); }

struct Parts {
  int hour, minute, second;
};

// Gathers the three values that split_time writes into its arguments; a missing part comes back as
// -1.
Parts parts_of(PackedTime time) {
  Parts parts{};
  split_time(time, parts.hour, parts.minute, parts.second);
  return parts;
}

TEST(TimePack, StoresPartsAndMarksOutOfRangeOnesMissing) {
  // Each part is stored plus one, in two decimal digits: 13:30:05 becomes 14, 31 and 06. That
  // leaves 00 free to mean a missing part, so midnight is 10101 and a packed 0 has no parts at
  // all.
  EXPECT_EQ(make_time(13, 30, 5), 143106);
  EXPECT_EQ(make_time(0, 0, 0), 10101);

  struct Row {
    int hour, minute, second;
    Parts expected;
  };
  // Parts are judged one by one: hour 24 is lost, but the minute and second beside it survive.
  const std::vector<Row> rows{
      {23, 59, 59, {23, 59, 59}}, {0, 0, 0, {0, 0, 0}},       {24, 0, 0, {-1, 0, 0}},
      {10, 60, 61, {10, -1, -1}}, {-1, -5, 30, {-1, -1, 30}},
  };
  for (const Row& row : rows) {
    const Parts got = parts_of(make_time(row.hour, row.minute, row.second));
    EXPECT_EQ(got.hour, row.expected.hour) << row.hour;
    EXPECT_EQ(got.minute, row.expected.minute) << row.minute;
    EXPECT_EQ(got.second, row.expected.second) << row.second;
  }

  testing::FakeClock clock({2026, 12, 20, 14, 7, 9});
  EXPECT_EQ(current_time(clock), make_time(14, 7, 9));
}

TEST(TimeFormat, PutTwoDigitsTakesAnUnsignedByte) {
  struct Row {
    int value;
    std::string expected;
  };
  // Only the low byte counts: 256 becomes 0 and prints "00", while -1 becomes 255. A byte of 100
  // or more does not fit two digits and prints blanks.
  const std::vector<Row> rows{{0, "00"},   {7, "07"},  {99, "99"}, {100, "  "},
                              {255, "  "}, {-1, "  "}, {256, "00"}};
  for (const Row& row : rows) {
    // Filled with '?' so that a blank result proves the spaces were written.
    std::string field(2, '?');
    put_two_digits(std::span<char, 2>(field.data(), 2), row.value);
    EXPECT_EQ(field, row.expected) << row.value;
  }
}

TEST(TimeFormat, Pictures) {
  struct Row {
    PackedTime time;
    std::string picture, expected;
  };
  const PackedTime afternoon = make_time(13, 30, 5);
  // "gg" or "gggg" turns a later "hh" to 12 hours by lowering only hours above 12: 13 prints 01,
  // while 12 stays 12 and 0 stays 00.
  const std::vector<Row> rows{
      {afternoon, "gghhmmss", "PM013005"},
      {make_time(0, 15, 0), "gghhmmss", "AM001500"},
      {make_time(12, 0, 0), "gghhmmss", "PM120000"},
      {make_time(9, 5, 7), "gghhmmss", "AM090507"},
      {make_time(23, 59, 0), "gghh", "PM11"},
      {afternoon, "hh", "13"},  // 24 hours unless AM/PM came first
      {afternoon, "hhgg", "13PM"},
      {afternoon, "hhgghh", "13PM01"},
      {afternoon, "gghh:hh", "PM01:01"},  // the lowered hour stays lowered
      {make_time(23, 45, 0), "gggghh:mm",
       "\x8c\xdf\x8c\xe3"
       "11:45"},  // 午後11:45
      {make_time(9, 0, 0), "gggghh",
       "\x8c\xdf\x91O"
       "09"},                                             // 午前09
      {make_time(12, 0, 0), "gggg", "\x8c\xdf\x8c\xe3"},  // 午後
      {afternoon, "hh:mm:ss", "13:30:05"},
      // Missing parts print blanks.
      {make_time(24, 0, 0), "gg|gggg|hh|mm", "  |    |  |00"},
      {make_time(10, 60, 61), "hh:mm:ss", "10:  :  "},
      {0, "gghhmmss", "        "},
      // Lone letters and left-over letters are plain bytes.
      {afternoon, "h g m s", "h g m s"},
      {afternoon, "ggg", "PMg"},
      {afternoon, "hhh", "13h"},
      {afternoon, "HH MM SS GG", "HH MM SS GG"},
      {afternoon, "hh_mm", "13_30"},  // '_' keeps its own byte
      // Double-byte characters are copied whole, even when the second byte is a token letter.
      {afternoon,
       "\x89h"
       "hh",
       "\x89h"
       "13"},  // 栄 then 13
      {afternoon,
       "\x89g"
       "gg",
       "\x89g"
       "PM"},                           // 曳 then PM
      {afternoon, "ss\x89", "05\x89"},  // a lead byte at the end is kept
      {afternoon, "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(format_time(row.picture, row.time), row.expected)
        << row.picture << " at " << row.time;
  }
}

}  // namespace
}  // namespace replypad
