// Platform-neutral file helpers over the FileSystem services.
#include "platform/files.hpp"

namespace replypad {

FoundFile open_any_case(FileSystem& files, const std::string& path) {
  if (auto source = files.open_for_reading(path)) return {std::move(*source), path};
  // Files copied over from a case-blind file system often come in another letter case.
  std::string other = files.find_ignoring_case(path);
  if (other.empty()) return {};
  auto source = files.open_for_reading(other);
  if (!source) return {};
  return {std::move(*source), std::move(other)};
}

}  // namespace replypad
