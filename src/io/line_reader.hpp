// Line-by-line reading with a fixed longest read, as every reader of this program needs it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace replypad {

enum class LineMode {
  text,    // CR LF reads as LF, a Ctrl-Z ends the file
  binary,  // bytes as they stand
};

class LineReader {
 public:
  static constexpr std::size_t kDefaultBuffer = 64 * 1024;
  // The least buffer for a file of known size: heap memory, with no mapping of its own.
  static constexpr std::size_t kSmallBuffer = 4 * 1024;

  // `buffer_bytes`: how much one read of the source asks for.
  LineReader(ByteSource& source, LineMode mode, std::size_t buffer_bytes = kDefaultBuffer);

  // The next line, its line end included, of at most `max_bytes` bytes: a longer line arrives in
  // pieces. False at the end of the file or after a read error (see status()).
  bool read_line(std::string& line, std::size_t max_bytes);

  // The same line as a view into the reader's buffer, valid until the next call: the quoted
  // body goes from the article to the PAD file without a copy of its own.
  bool next_line(std::string_view& line, std::size_t max_bytes);

  const Status& status() const { return status_; }

  // For a reader that takes many lines at once: the bytes read and not yet taken (none in text
  // mode, whose lines change as they are read), whether the file has more, and taking `count` of
  // them as next_line() would have.
  std::string_view bytes_at_hand() const {
    if (mode_ != LineMode::binary) return {};
    return {buffer_.get() + begin_, end_ - begin_};
  }
  bool source_ended() const { return at_end_; }
  void take(std::size_t count) { begin_ += count; }

 private:
  // The length of the next line and of the bytes it takes from the buffer, once the bytes at
  // hand decide them.
  bool line_at_hand(std::size_t max_bytes, std::size_t& length, std::size_t& taken);
  bool fill(std::size_t max_bytes);

  ByteSource& source_;
  LineMode mode_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0, end_ = 0;
  std::optional<std::uint64_t> left_;  // what a file of known size still holds
  bool at_end_ = false;
  Status status_;
};

}  // namespace replypad
