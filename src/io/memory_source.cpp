// Reading a file into memory and back out of it.
#include "io/memory_source.hpp"

#include <algorithm>
#include <cstring>

namespace replypad {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

std::size_t MemorySource::read(char* buffer, std::size_t capacity, IoStatus& status) {
  status = IoStatus::success();
  const std::size_t n = std::min(capacity, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return n;
}

std::string read_whole(ByteSource& source, IoStatus& status) {
  std::string bytes;
  for (;;) {
    const std::size_t before = bytes.size();
    bytes.resize(before + kChunk);
    const std::size_t n = source.read(bytes.data() + before, kChunk, status);
    bytes.resize(before + n);
    if (n == 0 || !status) return bytes;
  }
}

}  // namespace replypad
