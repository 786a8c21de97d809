// Environment variables and path rules on POSIX systems.
#include <cstdlib>

#include "platform/environment.hpp"
#include "platform/system.hpp"

namespace replypad {

namespace {

// Looks variables up in the C library's environment and treats paths purely as strings, so nothing
// here asks the file system whether a name exists.
class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change to the environment may overwrite getenv's storage; a variable
    // set to nothing gives an empty string, not nullopt.
    return std::string(value);
  }
};

}  // namespace

bool system_language_is_japanese() { return false; }

std::vector<std::string> split_search_path(std::string_view value) {
  std::vector<std::string> directories;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(':', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) directories.emplace_back(value.substr(start, end - start));
    // Steps past the colon; after the last piece this is size + 1, which ends the loop:
    // "/bin::/usr" stops at 11.
    start = end + 1;
  }
  return directories;
}

std::string directory_prefix(std::string_view directory) {
  std::string prefix(directory);
  // An empty directory becomes "/", the root, not the current directory.
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  return prefix;
}

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // Keeping the slash makes the result's length the offset where the name starts: "a/b" gives
  // "a/".
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string argument_path(std::string_view path) {
  if (path.starts_with('-')) return "./" + std::string(path);
  return std::string(path);
}

std::unique_ptr<Environment> make_system_environment() {
  return std::make_unique<SystemEnvironment>();
}

}  // namespace replypad
