// Line-by-line reading with a fixed longest read, as every reader of this program needs it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace replypad {

enum class LineMode {
  text,    // CR LF reads as LF, a Ctrl-Z ends the file
  binary,  // bytes as they stand
};

class LineReader {
 public:
  LineReader(ByteSource& source, LineMode mode);

  // The next line, its line end included, of at most `max_bytes` bytes: a longer line arrives in
  // pieces. False at the end of the file or after a read error (see status()).
  bool read_line(std::string& line, std::size_t max_bytes);

  const IoStatus& status() const { return status_; }

 private:
  bool fill();
  bool next_byte(char& byte);

  ByteSource& source_;
  LineMode mode_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool at_end_ = false;
  IoStatus status_;
};

}  // namespace replypad
