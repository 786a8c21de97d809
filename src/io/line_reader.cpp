// Line reading over a byte source, with the text-mode rules of the files this program shares.
#include "io/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace replypad {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

LineReader::LineReader(ByteSource& source, LineMode mode)
    : source_(source), mode_(mode), buffer_(kChunk) {}

bool LineReader::fill() {
  if (at_end_) return false;
  begin_ = 0;
  end_ = source_.read(buffer_.data(), buffer_.size(), status_);
  if (end_ == 0) at_end_ = true;
  return end_ != 0;
}

bool LineReader::next_byte(char& byte) {
  if (begin_ == end_ && !fill()) return false;
  byte = buffer_[begin_++];
  if (mode_ == LineMode::binary) return true;
  if (byte == kCtrlZ) {
    at_end_ = true;
    begin_ = end_;
    return false;
  }
  if (byte == '\r') {
    // CR LF is one line end; a CR on its own stays.
    if (begin_ == end_ && !fill()) return true;
    if (buffer_[begin_] == '\n') byte = buffer_[begin_++];
  }
  return true;
}

bool LineReader::read_line(std::string& line, std::size_t max_bytes) {
  line.clear();
  if (mode_ == LineMode::binary) {
    // The quoted body comes this way: whole runs of the buffer up to the LF, not byte by byte.
    while (line.size() < max_bytes && (begin_ != end_ || fill())) {
      const char* start = buffer_.data() + begin_;
      const std::size_t room = std::min(max_bytes - line.size(), end_ - begin_);
      const void* lf = std::memchr(start, '\n', room);
      const std::size_t take =
          lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1 : room;
      line.append(start, take);
      begin_ += take;
      if (lf != nullptr) break;
    }
    return !line.empty();
  }
  char byte = 0;
  while (line.size() < max_bytes && next_byte(byte)) {
    line.push_back(byte);
    if (byte == '\n') break;
  }
  return !line.empty();
}

}  // namespace replypad
