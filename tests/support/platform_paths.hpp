// Paths and search lists as the platform writes them, so that one table of a test serves both:
// written with "/" as on POSIX, they become "C:\..." names and ";" lists on Windows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace replypad::testing {

// The separator of directories in PATH.
#ifdef _WIN32
constexpr char kPathListSeparator = ';';
#else
constexpr char kPathListSeparator = ':';
#endif

// "/opt/qk/QK.ctl" as it is on POSIX, "C:\opt\qk\QK.ctl" on Windows; a relative name only
// gets its separators changed.
inline std::string native_path(std::string_view posix_path) {
#ifdef _WIN32
  std::string path = posix_path.starts_with('/') ? "C:" : "";
  for (char c : posix_path) path.push_back(c == '/' ? '\\' : c);
  return path;
#else
  return std::string(posix_path);
#endif
}

// A PATH value of these directories, each made native; an empty one stays an empty piece.
inline std::string search_path(std::initializer_list<std::string_view> directories) {
  std::string value;
  bool first = true;
  for (std::string_view directory : directories) {
    if (!first) value.push_back(kPathListSeparator);
    first = false;
    value += native_path(directory);
  }
  return value;
}

}  // namespace replypad::testing
