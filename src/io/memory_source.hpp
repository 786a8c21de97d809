// A small file held in memory: read whole, then handed on to a parser as a file again.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.hpp"

namespace replypad {

// Bytes in memory, read like a file.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::size_t> read(char* buffer, std::size_t capacity) override;

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Everything `source` holds; a read that fails part way is an error, not a shorter file.
Result<std::string> read_whole(ByteSource& source);

}  // namespace replypad
