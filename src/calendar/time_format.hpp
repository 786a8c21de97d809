// Times of day: packing and time pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

// (hour + 1) * 10000 + (minute + 1) * 100 + (second + 1); a part stored as 0 is missing.
using PackedTime = std::int32_t;

// A part out of range (hour 0-23, minute and second 0-59) is stored as missing.
PackedTime pack_time(int hour, int minute, int second);
// Missing parts read back as -1.
void split_time(PackedTime time, int& hour, int& minute, int& second);
PackedTime current_time(Clock& clock);

inline constexpr SjisText kGozen{"\x8c\xdf\x91O", "午前"};
inline constexpr SjisText kGogo{"\x8c\xdf\x8c\xe3", "午後"};

// `value` taken as an unsigned byte: 0-99 as two digits, anything else as two spaces.
void put_two_digits(std::span<char, 2> field, int value);

// The picture with its time tokens replaced; always as long as the picture.
//   gggg 午前/午後  gg AM/PM  (either switches the later hh to twelve hours)
//   hh hour  mm minute  ss second  _ leaves its own byte
// Double-byte characters are copied whole; any other byte is copied as it stands.
std::string format_time(std::string_view picture, PackedTime time);

}  // namespace replypad
