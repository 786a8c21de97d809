// Platform-neutral file helpers over the FileSystem services.
#include "platform/files.hpp"

#include <algorithm>

namespace replypad {

Status ByteSource::skip(std::uint64_t count) {
  char discard[4096];
  while (count > 0) {
    const Result<std::size_t> n =
        read(discard, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof discard)));
    if (!n) return n.error();
    if (*n == 0) return {};  // the end comes first: nothing more to pass over
    count -= *n;
  }
  return {};
}

Result<FoundFile> open_if_there(FileSystem& files, const std::string& path) {
  Result<std::unique_ptr<ByteSource>> source = files.open_regular_file(path);
  if (source) return FoundFile{std::move(*source), path};
  if (source.error().kind == ErrorKind::missing) return FoundFile{};
  // Denied: the file itself, or only a directory on the way? Only a file that is there counts.
  const Result<PathKind> kind = files.path_kind(path);
  if (!kind || *kind == PathKind::missing) return FoundFile{};
  return source.error();
}

Result<FoundFile> open_any_case(FileSystem& files, const std::string& path) {
  Result<FoundFile> found = open_if_there(files, path);
  if (!found || found->source) return found;
  // Files copied over from a case-blind file system often come in another letter case.
  std::string other = files.find_ignoring_case(path);
  if (other.empty()) return FoundFile{};
  return open_if_there(files, other);
}

}  // namespace replypad
