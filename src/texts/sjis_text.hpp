// A text of the system's own: its Shift JIS bytes, with the readable form kept beside them.
#pragma once

#include <string_view>

namespace replypad {

struct SjisText {
  std::string_view bytes;     // what the program writes (CP932)
  std::string_view readable;  // the same text in UTF-8, checked against the bytes by a test
  // A question's words in ASCII, for a terminal whose character set has no Japanese; empty for
  // the texts that only go into the PAD file.
  std::string_view ascii = {};

  constexpr operator std::string_view() const { return bytes; }
};

}  // namespace replypad
