// Reading a file into memory and back out of it.
#include "io/memory_source.hpp"

#include <algorithm>
#include <cstring>

namespace replypad {

namespace {
// Small: a control file is a few hundred bytes, and a large buffer costs page faults at start.
constexpr std::size_t kChunk = 4 * 1024;
}  // namespace

Result<std::size_t> MemorySource::read(char* buffer, std::size_t capacity) {
  const std::size_t n = std::min(capacity, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return n;
}

Result<std::string> read_whole(ByteSource& source, std::size_t max_bytes) {
  std::string bytes;
  // A regular file is read as large as it was when opened, in as few calls as it takes: what
  // it holds then is what the run uses.
  if (const std::optional<std::uint64_t> size = source.size_at_open(); size && *size <= max_bytes) {
    bytes.resize(static_cast<std::size_t>(*size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const Result<std::size_t> n = source.read(bytes.data() + got, bytes.size() - got);
      if (!n) return n.error();
      if (*n == 0) break;  // shorter since: what is there
      got += *n;
    }
    bytes.resize(got);
    if (got > 0) return bytes;  // (a size of 0 may be a file of the kernel's that has text)
  }
  char chunk[kChunk];
  for (;;) {
    const Result<std::size_t> n = source.read(chunk, sizeof chunk);
    if (!n) return n.error();
    if (*n == 0) return bytes;
    if (bytes.size() + *n > max_bytes) return Error::failure(msg::too_large(max_bytes));
    bytes.append(chunk, *n);
  }
}

}  // namespace replypad
