// Standard output and standard error as the run writes them: whole texts, at once.
#pragma once

#include <string>
#include <string_view>

namespace replypad {

class TextOut {
 public:
  virtual ~TextOut() = default;
  // Writes the bytes unchanged, at once: an error line must be out before the editor starts.
  virtual void write(std::string_view text) = 0;
};

inline TextOut& operator<<(TextOut& out, std::string_view text) {
  out.write(text);
  return out;
}

inline TextOut& operator<<(TextOut& out, char byte) {
  out.write(std::string_view(&byte, 1));
  return out;
}

// Keeps what is written, for the tests and for whoever wants the text rather than the stream.
class StringOut : public TextOut {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace replypad
