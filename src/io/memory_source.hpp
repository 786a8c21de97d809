// A small file held in memory: read whole, then handed on to a parser as a file again.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.hpp"

namespace replypad {

// The most a control file or a title file may hold.
inline constexpr std::size_t kControlFileMax = 1024 * 1024;

// Bytes in memory, read like a file.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::size_t> read(char* buffer, std::size_t capacity) override;
  std::optional<std::uint64_t> size_at_open() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Everything `source` holds; a read that fails part way is an error, not a shorter file. More
// than `max_bytes` is an error too: a control file is small, and one that is not (a link to
// /dev/zero) must not take all the memory.
Result<std::string> read_whole(ByteSource& source, std::size_t max_bytes = kControlFileMax);

}  // namespace replypad
