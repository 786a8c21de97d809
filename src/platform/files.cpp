// Platform-neutral file helpers over the FileSystem services.
#include "platform/files.hpp"

namespace replypad {

std::unique_ptr<ByteSource> open_any_case(FileSystem& files, const std::string& path,
                                          std::string* opened_path) {
  IoStatus status;
  if (auto source = files.open_for_reading(path, status)) {
    if (opened_path) *opened_path = path;
    return source;
  }
  // Files copied over from a case-blind file system often come in another letter case.
  std::string other = files.find_ignoring_case(path);
  if (other.empty()) return nullptr;
  auto source = files.open_for_reading(other, status);
  if (source && opened_path) *opened_path = std::move(other);
  return source;
}

}  // namespace replypad
