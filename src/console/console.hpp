// The console operations of screen row 24: cursor, attributes, raw text, one key.
#pragma once

#include <string_view>

#include "platform/terminal.hpp"

namespace replypad {

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  // Column first, row second, both from 1; the sequence itself holds the row first.
  void locate(int column, int row);
  // Select-graphic-rendition codes 0, 1, 2, 4, 5, 7, 30-37 and 40-47; any other code resets.
  void set_attribute(int code);
  void write_console(std::string_view text);
  int read_key();

 private:
  Terminal& terminal_;
};

// The console's private modes for the function-key line (1) and the cursor (5).
inline constexpr std::string_view kShowKeyLine = "\x1b[>1l";
inline constexpr std::string_view kShowCursor = "\x1b[>5l";
inline constexpr std::string_view kHideKeyLine = "\x1b[>1h";
inline constexpr std::string_view kHideCursor = "\x1b[>5h";

}  // namespace replypad
