// The "*X*" macros of MAE and ATO lines on any line, clock reading and article facts.
#include "calendar/line_macros.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "platform/clock.hpp"
#include "texts/bytes.hpp"

namespace {

class FixedClock : public replypad::Clock {
 public:
  explicit FixedClock(replypad::LocalDateTime at) : at_(at) {}
  replypad::LocalDateTime now() override { return at_; }

 private:
  replypad::LocalDateTime at_;
};

// Mostly real readings, sometimes any small numbers: the macros must cope with both.
replypad::LocalDateTime reading_from(replypad::fuzz::FuzzInput& input) {
  const std::uint8_t how = input.byte();
  replypad::LocalDateTime at;
  at.year = input.two_bytes();
  at.month = input.byte();
  at.day = input.byte();
  at.hour = input.byte();
  at.minute = input.byte();
  at.second = input.byte();
  if (how % 4 != 0) {
    at.year %= 10000;
    at.month = at.month % 12 + 1;
    at.day = at.day % 28 + 1;
    at.hour %= 24;
    at.minute %= 60;
    at.second %= 60;
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  FixedClock clock(reading_from(input));
  const std::string article_number = input.field();
  const std::string sender_id = input.field();
  const replypad::MacroFacts article{article_number, sender_id};
  const std::size_t split = input.byte();
  const std::string line = input.rest();

  const std::string out = replypad::expand_line_macros(line, article, clock);
  FUZZ_CHECK(out.size() <= replypad::kExpandedLineMax);
  if (line.find('*') == std::string::npos && !line.empty() &&
      std::string_view("YHMDhmsWwNI").find(line[0]) == std::string_view::npos)
    FUZZ_CHECK(out == line.substr(0, replypad::sjis_cut(line, replypad::kExpandedLineMax)));

  // Pieces expand on their own: a line joined from two at a '*' expands to both expansions.
  const std::size_t at = split < line.size() ? split : line.size();
  const std::string first = line.substr(0, at);
  const std::string second = line.substr(at);
  const std::string joined = replypad::expand_line_macros(first + "*" + second, article, clock);
  const std::string both = replypad::expand_line_macros(first, article, clock) +
                           replypad::expand_line_macros(second, article, clock);
  // Cut where the line is full, never inside a character: at most a character's first byte short
  // of the longest line, and nothing of what follows the cut.
  FUZZ_CHECK(both.starts_with(joined));
  FUZZ_CHECK(joined.size() + 1 >= std::min(both.size(), replypad::kExpandedLineMax));
  return 0;
}
