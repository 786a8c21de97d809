// What every fuzz target shares: cutting the input into fields, and a check that stops the run.
//
// An input is read front to back: single bytes where a target wants a choice, then fields, each a
// two-byte little-endian length and that many bytes (fewer when the input ends first), and last
// the rest of the input. make_corpus.py writes seeds in this form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace replypad::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  // The next byte; 0 once the input is used up.
  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    const auto next = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return next;
  }

  // The next two bytes, low byte first.
  std::uint16_t two_bytes() {
    const std::uint8_t low = byte();
    const std::uint8_t high = byte();
    return static_cast<std::uint16_t>(low | high << 8);
  }

  std::string field() {
    const std::string_view taken = bytes_.substr(0, two_bytes());
    bytes_.remove_prefix(taken.size());
    return std::string(taken);
  }

  std::string rest() {
    const std::string taken(bytes_);
    bytes_ = {};
    return taken;
  }

 private:
  std::string_view bytes_;
};

// Abort, which libFuzzer reports as a crash and saves the input, with the broken rule named.
[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace replypad::fuzz

#define FUZZ_CHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : ::replypad::fuzz::check_failed(#condition, __FILE__, __LINE__))
