// Environment variables and path rules on Windows: ";" between search directories, "\" in names.
#include <windows.h>

#include "platform/environment.hpp"
#include "platform/system.hpp"

namespace replypad {

namespace {

// `wide` in UTF-8, a surrogate without its pair in the three bytes it would take were it a
// character: no UTF-8 decoder takes those back, so such a value fails where it is used, as a
// name, instead of passing for an unset variable or for another name.
std::string utf8_keeping_lone_surrogates(std::wstring_view wide) {
  if (std::optional<std::string> utf8 = utf8_from_wide(wide)) return std::move(*utf8);
  std::string kept;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto c = static_cast<unsigned>(wide[i]);
    const bool pair = c >= 0xd800 && c <= 0xdbff && i + 1 < wide.size() && wide[i + 1] >= 0xdc00 &&
                      wide[i + 1] <= 0xdfff;
    if (c >= 0xd800 && c <= 0xdfff && !pair) {
      kept.push_back(static_cast<char>(0xe0 | (c >> 12)));
      kept.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      kept.push_back(static_cast<char>(0x80 | (c & 0x3f)));
      continue;
    }
    const std::size_t units = pair ? 2 : 1;
    kept += utf8_from_wide(wide.substr(i, units)).value_or("");
    i += units - 1;
  }
  return kept;
}

class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override {
    // Asked of the process itself rather than the C runtime's copy taken at start, and in UTF-16:
    // the A call gives the ANSI code page's look-alikes for what it lacks.
    const std::optional<std::wstring> wide_name = wide_from_utf8(name);
    if (!wide_name) return std::nullopt;
    std::wstring value(256, L'\0');
    for (;;) {
      SetLastError(ERROR_SUCCESS);
      const DWORD n = GetEnvironmentVariableW(wide_name->c_str(), value.data(),
                                              static_cast<DWORD>(value.size()));
      if (n == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();  // set, but empty
      }
      if (n < value.size()) {
        value.resize(n);
        return utf8_keeping_lone_surrogates(value);
      }
      value.resize(n);  // too small: n is the size needed, its NUL included
    }
  }
};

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

// Names are UTF-8, where no byte of a character of several bytes is ASCII: a "\" byte is always
// a separator (in CP932 the second byte of 表 is one too).
bool system_language_is_japanese() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

std::string directory_prefix(std::string_view directory) {
  std::string prefix(directory);
  // "A:", "A:\" and the like are used as they are, as DOS did.
  if (prefix.size() <= 3) return prefix;
  if (!is_separator(prefix.back())) prefix.push_back('\\');
  return prefix;
}

std::string directory_of(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string argument_path(std::string_view path) {
  if (path.starts_with('-')) return ".\\" + std::string(path);
  return std::string(path);
}

std::unique_ptr<Environment> make_system_environment() {
  return std::make_unique<SystemEnvironment>();
}

}  // namespace replypad
