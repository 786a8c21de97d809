// A text of the system's own: its Shift JIS bytes, with the readable form kept beside them.
#pragma once

#include <string_view>

namespace replypad {

struct SjisText {
  std::string_view bytes;     // what the program writes (CP932)
  std::string_view readable;  // the same text in UTF-8, checked against the bytes by a test

  constexpr operator std::string_view() const { return bytes; }
};

}  // namespace replypad
