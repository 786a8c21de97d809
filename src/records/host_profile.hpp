// The record of the host profile: the user's settings for one host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace replypad {

// Holds one host's settings as plain values compared field by field. The size limits stand beside
// the record, but its strings do not enforce them, so whoever fills a field must keep to them.
inline constexpr std::size_t kQuoteMarkMax = 19;
inline constexpr std::size_t kNicknameMax = 11;
inline constexpr std::size_t kMyIdMax = 9;
inline constexpr std::size_t kFixedLineSlots = 5;
inline constexpr std::size_t kSigRows = 20;
inline constexpr std::size_t kSigRowMax = 79;

enum class PadMode : std::int16_t { none = 0, on = 1, erkmac = 2 };

struct HostProfile {
  PadMode pad_mode = PadMode::none;
  std::string quote_mark;
  bool quote_numbered = false;
  bool batch_mode = false;
  bool title_line = false;
  bool resnum = false;
  bool sansyo = false;
  std::string nickname;
  std::string my_id;
  std::array<std::string, kFixedLineSlots> mae_lines;
  std::array<std::string, kFixedLineSlots> ato_lines;
  std::array<std::string, kSigRows> sig_table;

  // Every row starts as 79 '0' characters, not empty, so a new profile compares unequal to one
  // whose rows were cleared.
  HostProfile() { sig_table.fill(std::string(kSigRowMax, '0')); }
  bool operator==(const HostProfile&) const = default;
};

}  // namespace replypad
