// A source that hands out its bytes in reads of given lengths, as a pipe does, and may end in a
// read error.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/fakes.hpp"

namespace replypad::testing {

class ChunkedSource : public ByteSource {
 public:
  // Reads of at most the lengths of `steps` in turn, again from the first; after the last byte,
  // `error` (the system's words) when one is given, else the end of the file.
  ChunkedSource(std::string bytes, std::vector<std::size_t> steps, std::string error = {})
      : bytes_(std::move(bytes)), steps_(std::move(steps)), error_(std::move(error)) {}
  ChunkedSource(std::string bytes, std::size_t step, std::string error = {})
      : ChunkedSource(std::move(bytes), std::vector<std::size_t>{step}, std::move(error)) {}

  Result<std::size_t> read(char* buffer, std::size_t capacity) override {
    ++reads;
    if (at_ == bytes_.size() && !error_.empty()) return system_error(error_.c_str());
    const std::size_t step = steps_[static_cast<std::size_t>(reads - 1) % steps_.size()];
    const std::size_t n = std::min({capacity, step, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

  std::optional<std::uint64_t> size_at_open() const override { return size; }

  int reads = 0;
  std::optional<std::uint64_t> size;  // a regular file's, as its open told it; none for a pipe

 private:
  std::string bytes_;
  std::vector<std::size_t> steps_;
  std::string error_;
  std::size_t at_ = 0;
};

}  // namespace replypad::testing
