// Calendar dates: packing, validity, weekdays, Japanese eras and date pictures.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

// year * 10000 + month * 100 + day; 0 stands for "no date".
using PackedDate = std::uint32_t;
inline constexpr PackedDate kNoDate = 0;

PackedDate pack_date(int year, int month, int day);
void split_date(PackedDate date, int& year, int& month, int& day);
PackedDate current_date(Clock& clock);

// Gregorian rules for every year, also before the calendar was adopted.
bool is_leap_year(int year);
// 0 when the year is 0 or the month is outside 1-12.
int days_in_month(int year, int month);
// 0 for a real calendar date, -1 otherwise.
int check_date(int year, int month, int day);
// Days counted from 1 January of year 1 (day 1, a Monday); 0 for an invalid date.
std::uint32_t day_number(int year, int month, int day);
// 0 = Sunday ... 6 = Saturday; -1 for an invalid date.
int weekday_of(PackedDate date);

inline constexpr SjisText kWeekdaySunday{"\x93\xfa", "日"};
inline constexpr SjisText kWeekdayMonday{"\x8c\x8e", "月"};
inline constexpr SjisText kWeekdayTuesday{"\x89\xce", "火"};
inline constexpr SjisText kWeekdayWednesday{"\x90\x85", "水"};
inline constexpr SjisText kWeekdayThursday{"\x96\xd8", "木"};
inline constexpr SjisText kWeekdayFriday{"\x8b\xe0", "金"};
inline constexpr SjisText kWeekdaySaturday{"\x93y", "土"};

// Indexed by weekday_of.
inline constexpr std::array<SjisText, 7> kWeekdayKanji{
    kWeekdaySunday,   kWeekdayMonday, kWeekdayTuesday, kWeekdayWednesday,
    kWeekdayThursday, kWeekdayFriday, kWeekdaySaturday};
inline constexpr std::array<std::string_view, 7> kWeekdayEnglish{"Sun", "Mon", "Tue", "Wed",
                                                                 "Thu", "Fri", "Sat"};

inline constexpr SjisText kEraMeiji{"\x96\xbe\x8e\xa1", "明治"};
inline constexpr SjisText kEraTaisho{"\x91\xe5\x90\xb3", "大正"};
inline constexpr SjisText kEraShowa{
    "\x8f\xba\x98"
    "a",
    "昭和"};
inline constexpr SjisText kEraHeisei{"\x95\xbd\x90\xac", "平成"};
inline constexpr SjisText kEraReiwa{
    "\x97\xdf\x98"
    "a",
    "令和"};

// The square era signs exist only among the NEC extensions of CP932; the later eras have
// none there, so their first kanji stands in.
inline constexpr SjisText kGlyphMeiji{"\x87\x8d", "㍾"};
inline constexpr SjisText kGlyphTaisho{"\x87\x8e", "㍽"};
inline constexpr SjisText kGlyphShowa{"\x87\x8f", "㍼"};
inline constexpr SjisText kGlyphHeisei{"\x95\xbd", "平"};
inline constexpr SjisText kGlyphReiwa{"\x97\xdf", "令"};

inline constexpr SjisText kWideLetterMeiji{"\x82l", "Ｍ"};
inline constexpr SjisText kWideLetterTaisho{"\x82s", "Ｔ"};
inline constexpr SjisText kWideLetterShowa{"\x82r", "Ｓ"};
inline constexpr SjisText kWideLetterHeisei{"\x82g", "Ｈ"};
inline constexpr SjisText kWideLetterReiwa{"\x82q", "Ｒ"};

struct Era {
  int start_year, start_month, start_day;
  SjisText name;         // 4 bytes
  SjisText glyph;        // 2 bytes
  SjisText wide_letter;  // 2 bytes
  char letter;
};

// In start order; the last era is open-ended.
inline constexpr std::array<Era, 5> kEras{{
    {1868, 7, 8, kEraMeiji, kGlyphMeiji, kWideLetterMeiji, 'M'},
    {1912, 7, 30, kEraTaisho, kGlyphTaisho, kWideLetterTaisho, 'T'},
    {1926, 12, 26, kEraShowa, kGlyphShowa, kWideLetterShowa, 'S'},
    {1989, 1, 8, kEraHeisei, kGlyphHeisei, kWideLetterHeisei, 'H'},
    {2019, 5, 1, kEraReiwa, kGlyphReiwa, kWideLetterReiwa, 'R'},
}};

// Index into kEras; -1 for an invalid date or one before the first era.
int era_of(PackedDate date);
// Year within the era (its first year is 1); the Western year when there is no era.
int era_year(PackedDate date);

// Fills the whole field with the low decimal digits of `value`, leading zeros included;
// higher digits are dropped. 0 fills it with spaces.
void put_digits(std::span<char> field, std::uint32_t value);

// The picture with its date tokens replaced; always as long as the picture.
//   JJJJ era name  JJ era glyph  jj wide era letter  j era letter
//   YYYY year  YY era year  CC year in two digits  MM month  DD day
//   _    leaves its own byte
// Double-byte characters are copied whole; any other byte is copied as it stands.
std::string format_date(std::string_view picture, PackedDate date);

// Every Japanese text of the calendar (dates and times), for checking their bytes.
std::span<const SjisText> calendar_texts();

}  // namespace replypad
