// Counting the PAD file's lines as its readers have always read it: in text mode, in pieces.
#include "pad/pad_lines.hpp"

#include "io/line_reader.hpp"

namespace replypad {

namespace {

constexpr std::size_t kPadLineRead = 255;

}  // namespace

Result<long> count_pad_lines(FileSystem& files, const std::string& path) {
  Result<std::unique_ptr<ByteSource>> source = files.open_for_reading(path);
  if (!source && source.error().kind == ErrorKind::missing) return 0L;  // none yet
  if (!source) return source.error();
  LineReader reader(**source, LineMode::text);
  std::string line;
  long lines = 0;
  while (reader.read_line(line, kPadLineRead)) ++lines;
  if (!reader.status()) return reader.status().error();
  return lines;
}

}  // namespace replypad
