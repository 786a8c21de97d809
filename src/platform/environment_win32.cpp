// Environment variables and path rules on Windows: ";" between search directories, "\" in names.
#include <windows.h>

#include "platform/environment.hpp"
#include "platform/system.hpp"

namespace replypad {

namespace {

class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override {
    // Asked of the process itself rather than the C runtime's copy taken at start. The A call
    // gives the value in the ANSI code page, the one the paths on the command line come in.
    std::string value(256, '\0');
    for (;;) {
      SetLastError(ERROR_SUCCESS);
      const DWORD n =
          GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
      if (n == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();  // set, but empty
      }
      if (n < value.size()) {
        value.resize(n);
        return value;
      }
      value.resize(n);  // too small: n is the size needed, its NUL included
    }
  }
};

// Where the characters of `text` start: a trail byte of a double-byte character may be 0x5C,
// which must not be taken for a "\" (a directory named 表 ends in one).
bool ends_in_backslash(std::string_view text) {
  bool last_is_backslash = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<BYTE>(text[i]);
    last_is_backslash = byte == '\\';
    if (IsDBCSLeadByte(byte) && i + 1 < text.size()) ++i;
  }
  return last_is_backslash;
}

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

std::vector<std::string> split_search_path(std::string_view value) {
  std::vector<std::string> directories;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    // A directory written in quotes, as cmd allows: no Windows name holds a '"'.
    std::string directory;
    for (char c : value.substr(start, end - start))
      if (c != '"') directory.push_back(c);
    if (!directory.empty()) directories.push_back(std::move(directory));
    start = end + 1;
  }
  return directories;
}

std::string directory_prefix(std::string_view directory) {
  std::string prefix(directory);
  // "A:", "A:\" and the like are used as they are, as DOS did.
  if (prefix.size() <= 3) return prefix;
  const char last = prefix.back();
  const bool ends_in_separator =
      last == '/' || last == ':' || (last == '\\' && ends_in_backslash(prefix));
  if (!ends_in_separator) prefix.push_back('\\');
  return prefix;
}

std::string directory_of(std::string_view path) {
  std::size_t end = 0;  // just past the last separator
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (is_separator(path[i])) end = i + 1;
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) ++i;
  }
  return std::string(path.substr(0, end));
}

std::string argument_path(std::string_view path) {
  if (path.starts_with('-')) return ".\\" + std::string(path);
  return std::string(path);
}

std::unique_ptr<Environment> make_system_environment() {
  return std::make_unique<SystemEnvironment>();
}

}  // namespace replypad
