// Times of day: packing and time pictures.
#include "calendar/time_format.hpp"

#include <algorithm>

#include "calendar/date_format.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// Stored part: value + 1, or 0 when the value is out of range.
int stored_part(int value, int max) { return value >= 0 && value <= max ? value + 1 : 0; }

}  // namespace

PackedTime pack_time(int hour, int minute, int second) {
  return stored_part(hour, 23) * 10000 + stored_part(minute, 59) * 100 + stored_part(second, 59);
}

void split_time(PackedTime time, int& hour, int& minute, int& second) {
  hour = time / 10000 - 1;
  minute = time / 100 % 100 - 1;
  second = time % 100 - 1;
}

PackedTime current_time(Clock& clock) {
  const LocalDateTime now = clock.now();
  return pack_time(now.hour, now.minute, now.second);
}

void put_two_digits(std::span<char, 2> field, int value) {
  const auto byte = static_cast<unsigned char>(value);
  if (byte > 99) {
    std::ranges::fill(field, ' ');
    return;
  }
  field[0] = static_cast<char>('0' + byte / 10);
  field[1] = static_cast<char>('0' + byte % 10);
}

std::string format_time(std::string_view picture, PackedTime time) {
  int hour_part = 0, minute_part = 0, second_part = 0;
  split_time(time, hour_part, minute_part, second_part);
  // Parts are handled as unsigned bytes: a missing part (-1) becomes 255, out of every range.
  auto hour = static_cast<unsigned char>(hour_part);
  const auto minute = static_cast<unsigned char>(minute_part);
  const auto second = static_cast<unsigned char>(second_part);
  bool twelve_hour = false;

  // Tokens overwrite a copy of the picture, so whatever they do not write keeps the
  // picture's byte.
  std::string out(picture);
  const std::span<char> whole(out);
  std::size_t i = 0;
  while (i < picture.size()) {
    const std::string_view rest = picture.substr(i);
    auto pair = [&] { return whole.subspan(i).first<2>(); };
    std::size_t used = 1;
    if (is_picture_lead_byte(rest[0])) {
      used = std::min<std::size_t>(2, rest.size());
    } else if (rest.starts_with("gggg")) {
      const std::string_view half = hour < 12 ? kGozen.bytes : hour < 24 ? kGogo.bytes : "    ";
      std::ranges::copy(half, whole.subspan(i, 4).begin());
      twelve_hour = true;
      used = 4;
    } else if (rest.starts_with("gg")) {
      const std::string_view half = hour < 12 ? "AM" : hour < 24 ? "PM" : "  ";
      std::ranges::copy(half, pair().begin());
      twelve_hour = true;
      used = 2;
    } else if (rest.starts_with("hh")) {
      // Once lowered, the hour stays lowered for any later "hh".
      if (twelve_hour && hour >= 13 && hour <= 23) hour = static_cast<unsigned char>(hour - 12);
      put_two_digits(pair(), hour);
      used = 2;
    } else if (rest.starts_with("mm")) {
      put_two_digits(pair(), minute);
      used = 2;
    } else if (rest.starts_with("ss")) {
      put_two_digits(pair(), second);
      used = 2;
    }
    // '_' and every other byte: left as the picture has it.
    i += used;
  }
  return out;
}

}  // namespace replypad
