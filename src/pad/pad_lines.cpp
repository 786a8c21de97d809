// Counting the PAD file's lines: its line ends, up to a Ctrl-Z that ends the text.
#include "pad/pad_lines.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "texts/bytes.hpp"

namespace replypad {

namespace {

constexpr std::size_t kCountRead = 256 * 1024;

}  // namespace

Result<long> count_pad_lines(FileSystem& files, const std::string& path) {
  Result<std::unique_ptr<ByteSource>> source = files.open_for_reading(path);
  if (!source && source.error().kind == ErrorKind::missing) return 0L;  // none yet
  if (!source) return source.error();
  const std::unique_ptr<char[]> buffer(new char[kCountRead]);
  long lines = 0;
  char last = '\n';  // an empty file has no line
  for (;;) {
    const Result<std::size_t> n = (*source)->read(buffer.get(), kCountRead);
    if (!n) return n.error();
    if (*n == 0) break;
    // A Ctrl-Z ends the text, as every reader of the file takes it.
    const void* z = std::memchr(buffer.get(), kCtrlZ, *n);
    const std::size_t text =
        z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(z) - buffer.get()) : *n;
    lines += static_cast<long>(std::count(buffer.get(), buffer.get() + text, '\n'));
    if (text > 0) last = buffer[text - 1];
    if (z != nullptr) break;
  }
  // A last line without its line end is a line too; the template starts after it.
  if (last != '\n') ++lines;
  return lines;
}

}  // namespace replypad
