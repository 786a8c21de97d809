// Standard output and error on Windows: WriteFile on the standard handles, bytes as they are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "platform/system.hpp"

namespace replypad {

namespace {

class HandleOut : public TextOut {
 public:
  explicit HandleOut(DWORD which) : which_(which) {}
  void write(std::string_view text) override {
    const HANDLE handle = GetStdHandle(which_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
      DWORD written = 0;
      const auto part = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
      if (!WriteFile(handle, text.data(), part, &written, nullptr) || written == 0) return;
      text.remove_prefix(written);
    }
  }

 private:
  DWORD which_;
};

}  // namespace

std::unique_ptr<TextOut> make_standard_output() {
  return std::make_unique<HandleOut>(STD_OUTPUT_HANDLE);
}
std::unique_ptr<TextOut> make_standard_error() {
  return std::make_unique<HandleOut>(STD_ERROR_HANDLE);
}

Result<std::vector<std::string>> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void use_binary_standard_streams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace replypad
