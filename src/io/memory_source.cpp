// Reading a file into memory and back out of it.
#include "io/memory_source.hpp"

#include <algorithm>
#include <cstring>

namespace replypad {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

Result<std::size_t> MemorySource::read(char* buffer, std::size_t capacity) {
  const std::size_t n = std::min(capacity, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return n;
}

Result<std::string> read_whole(ByteSource& source, std::size_t max_bytes) {
  std::string bytes;
  for (;;) {
    const std::size_t before = bytes.size();
    bytes.resize(before + kChunk);
    const Result<std::size_t> n = source.read(bytes.data() + before, kChunk);
    if (!n) return n.error();
    bytes.resize(before + *n);
    if (*n == 0) return bytes;
    if (bytes.size() > max_bytes) return Error::failure(msg::too_large(max_bytes));
  }
}

}  // namespace replypad
