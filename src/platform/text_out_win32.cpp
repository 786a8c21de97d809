// Standard output and error on Windows: WriteFile on the standard handles, bytes as they are; an
// error line to a console in UTF-16, as the names in it are UTF-8; the arguments from the wide
// command line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/system.hpp"

namespace replypad {

namespace {

// The largest piece one WriteFile or WriteConsoleW is asked to move.
constexpr std::size_t kWriteChunk = 1 << 20;
constexpr std::size_t kConsoleChunk = 8192;  // UTF-16 units: some consoles refuse large writes

enum class ToConsole { as_bytes, as_utf8 };

class HandleOut : public TextOut {
 public:
  HandleOut(DWORD which, ToConsole console) : which_(which), console_(console) {}
  void write(std::string_view text) override {
    const HANDLE handle = GetStdHandle(which_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (console_ == ToConsole::as_utf8 && GetConsoleMode(handle, &mode)) {
      write_console(handle, text);
      return;
    }
    while (!text.empty()) {
      DWORD written = 0;
      const auto part = static_cast<DWORD>(std::min(text.size(), kWriteChunk));
      if (!WriteFile(handle, text.data(), part, &written, nullptr) || written == 0) return;
      text.remove_prefix(written);
    }
  }

 private:
  // A console shows the bytes in its own code page, where a name outside it would come out as
  // other characters; in UTF-16 it shows them all. A byte that is no UTF-8 shows as U+FFFD.
  static void write_console(HANDLE handle, std::string_view text) {
    std::wstring wide;
    if (!text.empty() && text.size() <= INT_MAX) {
      const int size = static_cast<int>(text.size());
      const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
      if (n <= 0) return;
      wide.resize(static_cast<std::size_t>(n));
      MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    }
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      const auto part = static_cast<DWORD>(std::min(rest.size(), kConsoleChunk));
      if (!WriteConsoleW(handle, rest.data(), part, &written, nullptr) || written == 0) return;
      rest.remove_prefix(written);
    }
  }

  DWORD which_;
  ToConsole console_;
};

// Which argument holds a UTF-16 unit that UTF-8 cannot spell, in words.
Message unrepresentable_argument(int position, std::wstring_view argument) {
  std::string unit = "?";
  for (std::size_t i = 0; i < argument.size(); ++i) {
    const auto c = static_cast<unsigned>(argument[i]);
    const bool high = c >= 0xd800 && c <= 0xdbff;
    const bool low = c >= 0xdc00 && c <= 0xdfff;
    const bool paired =
        high && i + 1 < argument.size() && argument[i + 1] >= 0xdc00 && argument[i + 1] <= 0xdfff;
    if (paired) {
      ++i;
    } else if (high || low) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", c);
      unit = hex;
      break;
    }
  }
  return msg::system("argument " + std::to_string(position) +
                     " cannot be taken as a name: it holds the lone UTF-16 surrogate U+" + unit +
                     ", which no UTF-8 text can hold");
}

}  // namespace

std::unique_ptr<TextOut> make_standard_output() {
  return std::make_unique<HandleOut>(STD_OUTPUT_HANDLE, ToConsole::as_bytes);
}
std::unique_ptr<TextOut> make_standard_error() {
  return std::make_unique<HandleOut>(STD_ERROR_HANDLE, ToConsole::as_utf8);
}

Result<std::vector<std::string>> command_line_arguments(int, char**) {
  // The narrow argv has been through the ANSI code page's "best fit": "é" came as "e", "返" as
  // "?", and either could have named another file.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return Error::failure(
        msg::system("cannot read the command line (error " + std::to_string(GetLastError()) + ")"));
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    std::optional<std::string> argument = utf8_from_wide(wide[i]);
    if (!argument) {
      const Message refused = unrepresentable_argument(i, wide[i]);
      LocalFree(wide);
      return Error::failure(refused);
    }
    arguments.push_back(std::move(*argument));
  }
  LocalFree(wide);
  return arguments;
}

void use_binary_standard_streams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace replypad
