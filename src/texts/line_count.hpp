// Counting a text's line ends at memory speed, up to the Ctrl-Z that ends the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace replypad {

struct LineEnds {
  std::size_t count = 0;  // the LF bytes before the text's end
  std::size_t text = 0;   // the bytes of text: up to a Ctrl-Z, else all of them
  bool ctrl_z = false;    // whether a Ctrl-Z ended the text
};

// The line ends of `bytes` up to its first Ctrl-Z, found 16 bytes at a time where the processor
// can, so that counting a PAD file of years costs no more than reading it.
LineEnds count_line_ends(std::string_view bytes);

}  // namespace replypad
