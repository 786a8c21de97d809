// Date and time pictures on any picture, date and time; also the packing of dates and times.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/date_format.hpp"
#include "calendar/time_format.hpp"
#include "fuzz_input.hpp"

namespace {

// A picture is overwritten only where a token stands; every other byte is the picture's.
void check_picture(std::string_view picture, const std::string& out, std::string_view tokens) {
  FUZZ_CHECK(out.size() == picture.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] != picture[i]) FUZZ_CHECK(tokens.find(picture[i]) != std::string_view::npos);
}

replypad::PackedDate date_from(replypad::fuzz::FuzzInput& input) {
  const std::uint8_t how = input.byte();
  const int year = input.two_bytes();
  const int month = input.byte() % 16;
  const int day = input.byte() % 40;
  if (how % 4 == 0) {
    const std::uint32_t raw =
        static_cast<std::uint32_t>(year) << 16 | static_cast<std::uint32_t>(month << 8 | day);
    return raw;  // any value at all
  }
  return replypad::pack_date(year, month, day);
}

void check_date(replypad::PackedDate date) {
  int year = 0, month = 0, day = 0;
  replypad::split_date(date, year, month, day);
  const bool valid = replypad::check_date(year, month, day) == 0;
  const int weekday = replypad::weekday_of(date);
  if (!valid || year < 1) {
    FUZZ_CHECK(weekday == -1 && replypad::day_number(year, month, day) == 0);
    if (!valid) FUZZ_CHECK(replypad::era_of(date) == -1);
    return;
  }
  FUZZ_CHECK(weekday >= 0 && weekday <= 6);
  // Packing works in int: the next day must stay where that cannot overflow.
  if (year >= 214747) return;
  // The next day is one day later in the count and in the week.
  int next_year = year, next_month = month, next_day = day + 1;
  if (next_day > replypad::days_in_month(year, month)) {
    next_day = 1;
    if (++next_month > 12) {
      next_month = 1;
      ++next_year;
    }
  }
  const replypad::PackedDate next = replypad::pack_date(next_year, next_month, next_day);
  FUZZ_CHECK(replypad::day_number(next_year, next_month, next_day) ==
             replypad::day_number(year, month, day) + 1);
  FUZZ_CHECK(replypad::weekday_of(next) == (weekday + 1) % 7);
  // Eras follow each other: a later day is never in an earlier era.
  FUZZ_CHECK(replypad::era_of(next) >= replypad::era_of(date));
}

// Parts out of range are kept as missing, the others as they are.
void check_time_packing(int hour, int minute, int second) {
  int h = 0, m = 0, s = 0;
  replypad::split_time(replypad::pack_time(hour, minute, second), h, m, s);
  FUZZ_CHECK(h == (hour >= 0 && hour <= 23 ? hour : -1));
  FUZZ_CHECK(m == (minute >= 0 && minute <= 59 ? minute : -1));
  FUZZ_CHECK(s == (second >= 0 && second <= 59 ? second : -1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  const replypad::PackedDate date = date_from(input);
  const int hour = static_cast<std::int8_t>(input.byte());
  const int minute = static_cast<std::int8_t>(input.byte());
  const int second = static_cast<std::int8_t>(input.byte());
  const std::string date_picture = input.field();
  const std::string time_picture = input.rest();

  check_date(date);
  check_picture(date_picture, replypad::format_date(date_picture, date), "JjYCMD");

  check_time_packing(hour, minute, second);
  const replypad::PackedTime time = replypad::pack_time(hour, minute, second);
  check_picture(time_picture, replypad::format_time(time_picture, time), "ghms");
  return 0;
}
