// Standard output and error on POSIX systems: write(2), with no stream library in between.
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/system.hpp"

namespace replypad {

namespace {

class FdOut : public TextOut {
 public:
  explicit FdOut(int fd) : fd_(fd) {}
  void write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nowhere left to tell it
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<TextOut> make_standard_output() { return std::make_unique<FdOut>(1); }
std::unique_ptr<TextOut> make_standard_error() { return std::make_unique<FdOut>(2); }

void use_binary_standard_streams() {}  // POSIX streams have no text mode

Result<std::vector<std::string>> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace replypad
