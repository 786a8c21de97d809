// Another name for a directory on Windows, for the tests of one file under two names.
#include <windows.h>

#include "support/windows_paths.hpp"

namespace replypad::testing {

// Gives a directory a second name by trying a symbolic link first and, failing that, asking Wine
// for the directory's Unix path. The link has a fixed name, so creating it fails if `scratch`
// already holds one.
std::optional<std::string> linked_name_of(const std::filesystem::path& directory,
                                          const std::filesystem::path& scratch) {
  const std::filesystem::path link = scratch / "linked";
  if (CreateSymbolicLinkW(
          link.c_str(), directory.c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      std::filesystem::is_directory(link))
    return utf8_of(link);
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine exports this function; elsewhere there is no second name to give.
  if (unix_name == nullptr) return std::nullopt;
  char* name = unix_name(directory.c_str());
  if (name == nullptr) return std::nullopt;
  std::string on_z = std::string("Z:") + name;
  // The buffer is the caller's to free, once copied.
  HeapFree(GetProcessHeap(), 0, name);
  // "/tmp/a" ends up as "Z:\tmp\a".
  for (char& c : on_z)
    if (c == '/') c = '\\';
  return on_z;
}

}  // namespace replypad::testing
