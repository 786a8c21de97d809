// Calendar dates: packing, validity, weekdays, Japanese eras and date pictures.
#include "calendar/date_format.hpp"

#include <algorithm>

#include "calendar/time_format.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

constexpr std::array<int, 12> kMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Totals for a common year: March's 59 is January's 31 plus February's 28. The leap day is not in
// here, so day_number has to add it for dates after February.
constexpr std::array<std::uint32_t, 12> kDaysBeforeMonth{0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};

// format_date writes these fields at fixed widths.
constexpr bool era_texts_fit() {
  return std::ranges::all_of(kEras, [](const Era& era) {
    return era.name.bytes.size() == 4 && era.glyph.bytes.size() == 2 &&
           era.wide_letter.bytes.size() == 2;
  });
}
// put_text would silently cut or pad a text of another length, so a wrong era entry stops the
// build instead.
static_assert(era_texts_fit());

constexpr std::array<SjisText, 24> kCalendarTexts{
    kEraMeiji,
    kEraTaisho,
    kEraShowa,
    kEraHeisei,
    kEraReiwa,
    kGlyphMeiji,
    kGlyphTaisho,
    kGlyphShowa,
    kGlyphHeisei,
    kGlyphReiwa,
    kWideLetterMeiji,
    kWideLetterTaisho,
    kWideLetterShowa,
    kWideLetterHeisei,
    kWideLetterReiwa,
    kWeekdaySunday,
    kWeekdayMonday,
    kWeekdayTuesday,
    kWeekdayWednesday,
    kWeekdayThursday,
    kWeekdayFriday,
    kWeekdaySaturday,
    kGozen,
    kGogo,
};

// Copies `text` into the field, padding with spaces (an empty text gives a blank field).
void put_text(std::span<char> field, std::string_view text) {
  // The cut counts bytes, not characters, so a text longer than its field could end in half a
  // double-byte character.
  const auto used = std::min(field.size(), text.size());
  std::copy_n(text.begin(), used, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(used), field.end(), ' ');
}

}  // namespace

PackedDate pack_date(int year, int month, int day) {
  // Nothing is range-checked: 2019, 5, 1 gives 20190501, but a month of 100 would carry into the
  // year. Callers with unchecked parts need check_date.
  return static_cast<PackedDate>(year * 10000 + month * 100 + day);
}

void split_date(PackedDate date, int& year, int& month, int& day) {
  year = static_cast<int>(date / 10000);
  month = static_cast<int>(date / 100 % 100);
  day = static_cast<int>(date % 100);
}

PackedDate current_date(Clock& clock) {
  // One reading supplies all three parts, so a midnight in between cannot mix two days.
  const LocalDateTime now = clock.now();
  return pack_date(now.year, now.month, now.day);
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  // The month has to be checked before it serves as an index. Negative years pass here; day_number
  // turns them away itself.
  if (year == 0 || month < 1 || month > 12) return 0;
  const int days = kMonthDays[static_cast<std::size_t>(month - 1)];
  return month == 2 && is_leap_year(year) ? days + 1 : days;
}

int check_date(int year, int month, int day) {
  const int days = days_in_month(year, month);
  return days != 0 && day >= 1 && day <= days ? 0 : -1;
}

std::uint32_t day_number(int year, int month, int day) {
  if (check_date(year, month, day) != 0) return 0;
  if (year < 1) return 0;  // the count starts at year 1
  const auto y1 = static_cast<std::uint32_t>(year - 1);
  // Whole years before this one, with their leap days. For 1 May 2019, y1 is 2018: 736570 + 504 -
  // 20 + 5 = 737059, then 120 for the months before May and 1 for the day give 737180.
  std::uint32_t days = 365 * y1 + y1 / 4 - y1 / 100 + y1 / 400;
  days += kDaysBeforeMonth[static_cast<std::size_t>(month - 1)];
  if (month > 2 && is_leap_year(year)) ++days;
  return days + static_cast<std::uint32_t>(day);
}

int weekday_of(PackedDate date) {
  int year = 0, month = 0, day = 0;
  split_date(date, year, month, day);
  const std::uint32_t number = day_number(year, month, day);
  if (number == 0) return -1;
  // Day 1 is a Monday, so multiples of 7 fall on Sunday; 737180 % 7 is 3, a Wednesday.
  return static_cast<int>(number % 7);
}

int era_of(PackedDate date) {
  int year = 0, month = 0, day = 0;
  split_date(date, year, month, day);
  if (check_date(year, month, day) != 0) return -1;
  // For valid dates the packed value orders by year, then month, then day.
  int found = -1;
  // The last era begun by the date wins, which relies on kEras being in start order: 19890107
  // still gives index 2, 19890108 gives 3.
  for (std::size_t i = 0; i < kEras.size(); ++i) {
    const Era& era = kEras[i];
    if (pack_date(era.start_year, era.start_month, era.start_day) <= date)
      found = static_cast<int>(i);
  }
  return found;
}

int era_year(PackedDate date) {
  int year = 0, month = 0, day = 0;
  split_date(date, year, month, day);
  const int era = era_of(date);
  if (era < 0) return year;
  // Eras change within a year, so 7 January 1989 is year 64 of its era and the next day is year 1.
  return year - kEras[static_cast<std::size_t>(era)].start_year + 1;
}

void put_digits(std::span<char> field, std::uint32_t value) {
  if (value == 0) {
    std::ranges::fill(field, ' ');
    return;
  }
  // Filled from the right, so 2019 in two places gives "19". The blank test above sees the whole
  // value, so 2000 gives "00", not spaces.
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    *it = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::string format_date(std::string_view picture, PackedDate date) {
  int year = 0, month = 0, day = 0;
  split_date(date, year, month, day);
  // For kNoDate there is no era and every number is 0, so all tokens come out blank.
  const int era_index = era_of(date);
  const Era* era = era_index < 0 ? nullptr : &kEras[static_cast<std::size_t>(era_index)];
  const auto western_year = static_cast<std::uint32_t>(year);
  const auto year_in_era = static_cast<std::uint32_t>(era_year(date));

  // Tokens overwrite a copy of the picture, so whatever they do not write keeps the
  // picture's byte.
  std::string out(picture);
  // The span points into `out`, which must not change size while tokens are written.
  const std::span<char> whole(out);
  std::size_t i = 0;
  while (i < picture.size()) {
    const std::string_view rest = picture.substr(i);
    auto field = [&](std::size_t width) { return whole.subspan(i, width); };
    std::size_t used = 1;
    // Tested first because the second byte of a double-byte character can equal a token letter.
    // Among tokens the longer come first, or "YYYY" would be read as two "YY". A lead byte ending
    // the picture counts as one byte.
    if (is_picture_lead_byte(rest[0])) {
      used = std::min<std::size_t>(2, rest.size());
    } else if (rest.starts_with("JJJJ")) {
      put_text(field(used = 4), era != nullptr ? era->name.bytes : std::string_view{});
    } else if (rest.starts_with("JJ")) {
      put_text(field(used = 2), era != nullptr ? era->glyph.bytes : std::string_view{});
    } else if (rest.starts_with("jj")) {
      put_text(field(used = 2), era != nullptr ? era->wide_letter.bytes : std::string_view{});
    } else if (rest.starts_with("j")) {
      put_text(field(used = 1),
               era != nullptr ? std::string_view(&era->letter, 1) : std::string_view{});
    } else if (rest.starts_with("YYYY")) {
      put_digits(field(used = 4), western_year);
    } else if (rest.starts_with("YY")) {
      // Before the first era this shows the Western year's last two digits.
      put_digits(field(used = 2), year_in_era);
    } else if (rest.starts_with("CC")) {
      put_digits(field(used = 2), western_year);
    } else if (rest.starts_with("MM")) {
      put_digits(field(used = 2), static_cast<std::uint32_t>(month));
    } else if (rest.starts_with("DD")) {
      put_digits(field(used = 2), static_cast<std::uint32_t>(day));
    }
    // '_' and every other byte: left as the picture has it.
    i += used;
  }
  return out;
}

std::span<const SjisText> calendar_texts() { return kCalendarTexts; }

}  // namespace replypad
