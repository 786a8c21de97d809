// Tests of the calendar arithmetic, the era table and date pictures.
#include "calendar/date_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/time_format.hpp"
#include "support/fakes.hpp"

namespace replypad {
namespace {

PackedDate make_date(int year, int month, int day) { return pack_date(year, month, day); }

TEST(CalendarDate, PacksAndSplitsDates) {
  EXPECT_EQ(make_date(1991, 3, 5), 19910305u);
  int year = 0, month = 0, day = 0;
  split_date(20261220, year, month, day);
  EXPECT_EQ(year, 2026);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 20);

  testing::FakeClock clock({1989, 1, 8, 23, 59, 59});
  EXPECT_EQ(current_date(clock), 19890108u);
}

TEST(CalendarDate, MonthLengthsAndValidity) {
  struct Row {
    int year, month, days;
  };
  const std::vector<Row> rows{
      {1991, 2, 28}, {1900, 2, 28},  {2000, 2, 29}, {2024, 2, 29}, {1991, 1, 31},
      {1991, 4, 30}, {1991, 12, 31}, {1991, 13, 0}, {1991, 0, 0},  {0, 1, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(days_in_month(row.year, row.month), row.days) << row.year << "-" << row.month;
  }

  EXPECT_EQ(check_date(1991, 3, 5), 0);
  EXPECT_EQ(check_date(2000, 2, 29), 0);
  EXPECT_EQ(check_date(1991, 2, 29), -1);
  EXPECT_EQ(check_date(1900, 2, 29), -1);
  EXPECT_EQ(check_date(1991, 3, 0), -1);
  EXPECT_EQ(check_date(1991, 1, 32), -1);
  EXPECT_EQ(check_date(0, 1, 1), -1);
}

TEST(CalendarDate, DayNumbersAndWeekdays) {
  struct Row {
    int year, month, day;
    std::uint32_t number;
    int weekday;
  };
  // Day numbers agree with the proleptic Gregorian ordinal (1 January of year 1 = 1).
  const std::vector<Row> rows{
      {1, 1, 1, 1, 1},            // a Monday
      {1989, 1, 1, 726103, 0},    // a Sunday
      {1991, 3, 5, 726896, 2},    // a Tuesday
      {1900, 3, 1, 693655, 4},    // after a century year without 29 February
      {2000, 2, 29, 730179, 2},   //
      {2000, 3, 1, 730180, 3},    // after a leap day
      {2026, 12, 20, 739970, 0},  //
  };
  for (const Row& row : rows) {
    EXPECT_EQ(day_number(row.year, row.month, row.day), row.number) << row.year << "-" << row.month;
    EXPECT_EQ(weekday_of(make_date(row.year, row.month, row.day)), row.weekday)
        << row.year << "-" << row.month << "-" << row.day;
  }

  EXPECT_EQ(day_number(1991, 2, 29), 0u);
  EXPECT_EQ(weekday_of(make_date(1991, 2, 29)), -1);
  EXPECT_EQ(weekday_of(kNoDate), -1);
}

TEST(CalendarEra, EraAndEraYearAtTheBoundaries) {
  struct Row {
    PackedDate date;
    int era, year;
  };
  const std::vector<Row> rows{
      {make_date(1868, 7, 7), -1, 1868},  // before the first era: Western year
      {make_date(1868, 7, 8), 0, 1},
      {make_date(1912, 7, 29), 0, 45},
      {make_date(1912, 7, 30), 1, 1},
      {make_date(1926, 12, 25), 1, 15},
      {make_date(1926, 12, 26), 2, 1},
      {make_date(1989, 1, 7), 2, 64},
      {make_date(1989, 1, 8), 3, 1},
      {make_date(1991, 3, 5), 3, 3},
      {make_date(2019, 4, 30), 3, 31},
      {make_date(2019, 5, 1), 4, 1},
      {make_date(2026, 12, 20), 4, 8},
      {make_date(1991, 2, 29), -1, 1991},  // invalid
      {kNoDate, -1, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(era_of(row.date), row.era) << row.date;
    EXPECT_EQ(era_year(row.date), row.year) << row.date;
  }
}

TEST(CalendarFormatDate, PutDigitsKeepsTheLowDigits) {
  struct Row {
    std::uint32_t value;
    std::size_t width;
    std::string expected;
  };
  const std::vector<Row> rows{
      {1991, 2, "91"}, {1991, 3, "991"}, {1991, 4, "1991"}, {3, 2, "03"},
      {2000, 2, "00"}, {7, 4, "0007"},   {0, 3, "   "},
  };
  for (const Row& row : rows) {
    std::string field(row.width, '?');
    put_digits(field, row.value);
    EXPECT_EQ(field, row.expected) << row.value << " in " << row.width;
  }
}

TEST(CalendarFormatDate, Pictures) {
  struct Row {
    PackedDate date;
    std::string picture, expected;
  };
  const PackedDate march_1991 = make_date(1991, 3, 5);
  const std::vector<Row> rows{
      {march_1991, "JJJJYY",
       "\x95\xbd\x90\xac"
       "03"},  // 平成03
      {march_1991, "jjYY",
       "\x82g"
       "03"},  // Ｈ03
      {march_1991, "jYY", "H03"},
      {march_1991, "JJ", "\x95\xbd"},  // 平
      {march_1991, "YYYY/MM/DD", "1991/03/05"},
      {march_1991, "CC", "91"},
      // Longest token first; what is left of a run starts a shorter token or stays.
      {march_1991, "JJJ",
       "\x95\xbd"
       "J"},
      {march_1991, "JJJJJ",
       "\x95\xbd\x90\xac"
       "J"},
      {march_1991, "Y", "Y"},
      {march_1991, "YYY", "03Y"},
      {march_1991, "YYYYY", "1991Y"},
      {march_1991, "Date: MM/DD", "Date: 03/05"},  // a lone D and C are plain bytes
      {march_1991, "C M D", "C M D"},
      {march_1991, "yy mm dd jJ", "yy mm dd HJ"},  // case matters; a lone J is plain
      // '_' leaves the picture's byte in place and does not swallow its neighbours.
      {march_1991, "YYYY_MM_DD", "1991_03_05"},
      {march_1991, "_YY", "_03"},
      // Double-byte characters are copied whole, even when the second byte is a token letter.
      {march_1991,
       "\x89J"
       "JJ",
       "\x89J"
       "\x95\xbd"},  // 雨 then 平
      {march_1991,
       "\x89Y"
       "YY",
       "\x89Y"
       "03"},  // 浦 then 03
      {march_1991,
       "\x89_"
       "DD",
       "\x89_"
       "05"},                            // 雲 then 05
      {march_1991, "MM\x89", "03\x89"},  // a lead byte at the end is kept
      // Era boundaries.
      {make_date(1989, 1, 7), "JJJJYY",
       "\x8f\xba\x98"
       "a64"},  // 昭和64
      {make_date(1989, 1, 8), "JJJJYY",
       "\x95\xbd\x90\xac"
       "01"},  // 平成01
      {make_date(1926, 12, 25), "JJJJYY",
       "\x91\xe5\x90\xb3"
       "15"},  // 大正15
      {make_date(1926, 12, 26), "JJJJYY",
       "\x8f\xba\x98"
       "a01"},  // 昭和01
      {make_date(2019, 4, 30), "JJJJYY",
       "\x95\xbd\x90\xac"
       "31"},  // 平成31
      {make_date(2019, 5, 1), "JJJJYY",
       "\x97\xdf\x98"
       "a01"},  // 令和01
      {make_date(2026, 12, 20), "JJJJYY",
       "\x97\xdf\x98"
       "a08"},  // 令和08
      // Every era's glyph, wide letter and letter.
      {make_date(1868, 7, 8), "JJ jj j", "\x87\x8d \x82l M"},    // ㍾ Ｍ M
      {make_date(1912, 7, 30), "JJ jj j", "\x87\x8e \x82s T"},   // ㍽ Ｔ T
      {make_date(1926, 12, 26), "JJ jj j", "\x87\x8f \x82r S"},  // ㍼ Ｓ S
      {make_date(2019, 5, 1), "JJ jj j", "\x97\xdf \x82q R"},    // 令 Ｒ R
      // No era: blank era fields, Western year for YY.
      {make_date(1868, 7, 7), "[JJJJ][JJ][jj][j]YY", "[    ][  ][  ][ ]68"},
      {make_date(2000, 1, 1), "CC YYYY", "00 2000"},
      // An invalid date prints its stored numbers and no era.
      {make_date(2000, 2, 30), "JJJJ YY MM DD", "     00 02 30"},
      {make_date(1991, 13, 1), "j YY MM", "  91 13"},
      // No date at all: blank numbers.
      {kNoDate, "YYYY/CC/MM/DD/YY JJJJ", "    /  /  /  /       "},
      {march_1991, "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(format_date(row.picture, row.date), row.expected)
        << row.picture << " on " << row.date;
  }
}

TEST(CalendarTexts, ListsEveryCalendarText) {
  const auto texts = calendar_texts();
  auto listed = [&](const SjisText& text) {
    for (const SjisText& t : texts) {
      if (t.bytes == text.bytes && t.readable == text.readable) return true;
    }
    return false;
  };
  for (const Era& era : kEras) {
    EXPECT_TRUE(listed(era.name)) << era.name.readable;
    EXPECT_TRUE(listed(era.glyph)) << era.glyph.readable;
    EXPECT_TRUE(listed(era.wide_letter)) << era.wide_letter.readable;
  }
  for (const SjisText& weekday : kWeekdayKanji) EXPECT_TRUE(listed(weekday)) << weekday.readable;
  EXPECT_TRUE(listed(kGozen));
  EXPECT_TRUE(listed(kGogo));
}

}  // namespace
}  // namespace replypad
