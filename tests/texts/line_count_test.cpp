// Tests of the fast line-end count: the same result as counting byte by byte, wherever the line
// ends and the Ctrl-Z fall against the 16-byte blocks and the counters' 255-block rounds.
#include "texts/line_count.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace replypad {
namespace {

LineEnds counted_plainly(std::string_view bytes) {
  LineEnds ends;
  ends.text = std::min(bytes.find('\x1a'), bytes.size());
  ends.ctrl_z = ends.text < bytes.size();
  ends.count = static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + ends.text, '\n'));
  return ends;
}

TEST(LineCount, CountsAsByteByByteAtEveryLengthAndOffset) {
  std::mt19937 random(7);
  // Lengths around the block (16) and round (255 * 16) sizes; LF from none to every byte, with
  // bytes next to LF's value and high bytes that a signed compare would get wrong.
  const std::size_t lengths[] = {0, 1, 15, 16, 17, 255, 4079, 4080, 4081, 8161, 70000};
  const char others[] = {'a', '\x0b', '\x09', '\x8a', '\xff', '\x82', '\r'};
  for (const std::size_t length : lengths) {
    for (const int per_thousand : {0, 10, 500, 1000}) {
      for (const bool with_ctrl_z : {false, true}) {
        std::string bytes(length + 1, ' ');
        for (char& byte : bytes)
          byte = static_cast<int>(random() % 1000) < per_thousand
                     ? '\n'
                     : others[random() % sizeof others];
        if (with_ctrl_z && length > 0) bytes[random() % length] = '\x1a';
        // From an odd offset too: the loads must not rely on alignment.
        const std::string_view text = std::string_view(bytes).substr(1);
        SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(per_thousand) +
                     "/1000 LF" + (with_ctrl_z ? ", a Ctrl-Z" : ""));
        const LineEnds fast = count_line_ends(text);
        const LineEnds plain = counted_plainly(text);
        EXPECT_EQ(fast.count, plain.count);
        EXPECT_EQ(fast.text, plain.text);
        EXPECT_EQ(fast.ctrl_z, plain.ctrl_z);
      }
    }
  }
}

}  // namespace
}  // namespace replypad
