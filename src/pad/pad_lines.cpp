// Counting the PAD file's lines: its line ends, up to a Ctrl-Z that ends the text.
#include "pad/pad_lines.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "io/control_text.hpp"
#include "texts/bytes.hpp"
#include "texts/line_count.hpp"

namespace replypad {

namespace {

constexpr std::size_t kCountRead = 64 * 1024;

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
    const LineEnds ends = count_line_ends(std::string_view(buffer.get(), *n));
    lines += static_cast<long>(ends.count);
    if (ends.text > 0) last = buffer[ends.text - 1];
    if (ends.ctrl_z) break;
  }
  // A last line without its line end is a line too; the template starts after it.
  if (last != '\n') ++lines;
  return lines;
}

Result<LineFaults> find_line_faults(ByteSource& source, long first_line, long source_line) {
  // A line longer than this is judged by its start: a template's lines are short.
  constexpr std::size_t kLineKept = 64 * 1024;
  const std::unique_ptr<char[]> buffer(new char[kCountRead]);
  LineFaults faults;
  long line = source_line;
  std::string text;  // the line read so far, from the first line checked on
  char last = '\0';  // its last byte, also when it was too long to keep whole
  auto judge = [&](bool ended_by_lf) {
    std::string_view bytes = text;
    if (ended_by_lf && last != '\r') faults.lone_lf.push_back(line);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    if (is_japanese_utf8(bytes)) faults.utf8.push_back(line);
    text.clear();
    last = '\0';
  };
  for (;;) {
    const Result<std::size_t> n = source.read(buffer.get(), kCountRead);
    if (!n) return n.error();
    std::string_view chunk(buffer.get(), *n);
    const std::size_t z = chunk.find(kCtrlZ);
    const bool ends = *n == 0 || z != std::string_view::npos;
    chunk = chunk.substr(0, z);
    // Whole reads of the user's earlier lines are only counted, at memory speed.
    if (line < first_line) {
      const auto in_chunk = static_cast<long>(count_line_ends(chunk).count);
      if (line + in_chunk < first_line) {
        line += in_chunk;
        chunk = {};
      }
    }
    while (!chunk.empty()) {
      const std::size_t lf = chunk.find('\n');
      if (line < first_line) {
        // The user's earlier lines are not this run's concern: only counted.
        if (lf == std::string_view::npos) break;
        ++line;
        chunk.remove_prefix(lf + 1);
        continue;
      }
      const std::string_view piece = chunk.substr(0, lf);
      text.append(piece.substr(0, kLineKept - std::min(kLineKept, text.size())));
      if (!piece.empty()) last = piece.back();
      if (lf == std::string_view::npos) break;
      judge(true);
      ++line;
      chunk.remove_prefix(lf + 1);
    }
    if (ends) break;
  }
  if (!text.empty()) judge(false);
  return faults;
}

}  // namespace replypad
