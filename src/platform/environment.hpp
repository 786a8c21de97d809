// Environment variables and the platform's rules for search-path lists and directory names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replypad {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) = 0;
};

// Whether the user's language for the system's own texts is Japanese where the platform has such
// a setting apart from the environment (Windows' display language); false elsewhere.
bool system_language_is_japanese();

// The directories of a PATH value, in order, empty pieces skipped, blanks kept.
std::vector<std::string> split_search_path(std::string_view value);

// `directory` made ready for a file name to be appended (a separator added as the platform wants).
std::string directory_prefix(std::string_view directory);

// The directory part of `path` including its final separator; empty for a bare name.
std::string directory_of(std::string_view path);

// `path` as a program's argument that no program takes for an option: a relative name that
// begins with "-" gets the current directory's prefix ("./-S", ".\-S").
std::string argument_path(std::string_view path);

}  // namespace replypad
