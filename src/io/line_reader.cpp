// Line reading over a byte source, with the text-mode rules of the files this program shares.
#include "io/line_reader.hpp"

#include <algorithm>
#include <cstring>

#include "texts/bytes.hpp"

namespace replypad {

namespace {

const char* find_byte(const char* from, std::size_t size, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, size));
}
}  // namespace

LineReader::LineReader(ByteSource& source, LineMode mode, std::size_t buffer_bytes)
    : source_(source), mode_(mode), capacity_(std::max<std::size_t>(buffer_bytes, 1)) {
  // A file of known size is read as large as it was opened: a small one in one read into a
  // small buffer, with no read for its end. (A size of 0 may be a kernel's file that has text.)
  if (const std::optional<std::uint64_t> size = source.size_at_open(); size && *size > 0) {
    left_ = *size;
    if (*size < capacity_)
      capacity_ = std::min(capacity_, std::max<std::size_t>(*size + 1, kSmallBuffer));
  }
  // Not zeroed: pages the reads never reach are never touched.
  buffer_.reset(new char[capacity_]);
}

bool LineReader::line_at_hand(std::size_t max_bytes, std::size_t& length, std::size_t& taken) {
  char* const start = buffer_.get() + begin_;
  const std::size_t at_hand = end_ - begin_;
  // A piece of a longer line: `max_bytes` of its bytes, or one fewer where a double-byte
  // character would be split; the byte after the piece must be at hand to tell.
  const auto piece = [&](std::size_t line_bytes) {
    return sjis_piece(std::string_view(start, line_bytes), max_bytes);
  };
  if (mode_ == LineMode::binary) {
    const char* lf = find_byte(start, std::min(at_hand, max_bytes), '\n');
    if (lf != nullptr) {
      length = taken = static_cast<std::size_t>(lf - start) + 1;
    } else if (at_hand > max_bytes || at_end_) {
      length = taken = piece(at_hand);
    } else {
      return false;
    }
    return true;
  }
  // A line of `max_bytes` characters takes its line end along (CR LF reads as the one LF it
  // becomes), so that a line that fills the room is one line and not a line and an empty one.
  const std::size_t span = std::min(at_hand, max_bytes + 2);
  const char* lf = find_byte(start, span, '\n');
  const std::size_t scanned = lf != nullptr ? static_cast<std::size_t>(lf - start) + 1 : span;
  if (const char* z = find_byte(start, scanned, kCtrlZ)) {
    // The file ends here; whatever follows is not read.
    const auto before = static_cast<std::size_t>(z - start);
    if (before > max_bytes) {
      length = taken = piece(before);
      return true;
    }
    length = before;
    taken = at_hand;
    at_end_ = true;
    return true;
  }
  if (lf != nullptr) {
    const auto at = static_cast<std::size_t>(lf - start);
    const bool cr_lf = at > 0 && start[at - 1] == '\r';
    const std::size_t text = cr_lf ? at - 1 : at;
    if (text > max_bytes) {
      length = taken = piece(text);
    } else if (cr_lf) {
      start[at - 1] = '\n';
      length = at;
      taken = at + 1;
    } else {
      length = taken = at + 1;
    }
    return true;
  }
  // Without a line end in reach the line is longer than a piece, or the file ends first.
  if (at_hand < max_bytes + 2 && !at_end_) return false;
  length = taken = at_hand <= max_bytes ? at_hand : piece(at_hand);
  return true;
}

bool LineReader::fill(std::size_t max_bytes) {
  if (at_end_) return false;
  // What is left moves to the front, so that a line is always in one piece of the buffer.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ < max_bytes + 2) {
    std::unique_ptr<char[]> larger(new char[max_bytes + 2]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = max_bytes + 2;
  }
  std::size_t wanted = capacity_ - end_;
  if (left_ && *left_ < wanted) wanted = static_cast<std::size_t>(*left_);
  Result<std::size_t> n = source_.read(buffer_.get() + end_, wanted);
  if (!n) {
    // A read that failed ends the file here; status() tells why.
    status_ = n.error();
    at_end_ = true;
    return true;
  }
  if (*n == 0) at_end_ = true;
  end_ += *n;
  if (left_) {
    *left_ -= std::min<std::uint64_t>(*left_, *n);
    if (*left_ == 0) at_end_ = true;
  }
  return true;
}

bool LineReader::next_line(std::string_view& line, std::size_t max_bytes) {
  line = {};
  if (max_bytes == 0) return false;
  std::size_t length = 0, taken = 0;
  while (!line_at_hand(max_bytes, length, taken)) {
    if (!fill(max_bytes)) break;
  }
  line = std::string_view(buffer_.get() + begin_, length);
  begin_ += taken;
  return length != 0;
}

bool LineReader::read_line(std::string& line, std::size_t max_bytes) {
  std::string_view view;
  const bool got = next_line(view, max_bytes);
  line.assign(view);
  return got;
}

}  // namespace replypad
