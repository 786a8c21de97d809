// Paths as the Windows tests hand them to the program: UTF-8, which a narrow std::filesystem
// name is not on Windows (it is in the ANSI code page there).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace replypad::testing {

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
// The name of `directory` by another way in, or none where there is none to make: a directory
// link where Windows lets us make one (in `scratch`); under Wine, which makes no links, its name
// on drive Z:, through the link that Wine's C: drive is.
std::optional<std::string> linked_name_of(const std::filesystem::path& directory,
                                          const std::filesystem::path& scratch);
#endif

}  // namespace replypad::testing
