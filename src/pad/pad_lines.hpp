// The PAD file's line count, which tells the editor where the new template begins, and the
// check of its lines after the editor.
#pragma once

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "texts/result.hpp"

namespace replypad {

// The lines of the PAD file at `path` before the append: its line ends, and a last line without
// one, up to a Ctrl-Z; a file that does not exist yet has none. A read that fails part way is an
// error: the editor would open at the wrong line.
Result<long> count_pad_lines(FileSystem& files, const std::string& path);

// Lines an editor left in a form the host cannot take, by their numbers (from 1).
struct LineFaults {
  std::vector<long> utf8;     // UTF-8 text where Shift JIS belongs
  std::vector<long> lone_lf;  // a line end without its CR
  bool empty() const { return utf8.empty() && lone_lf.empty(); }
  bool operator==(const LineFaults&) const = default;
};

// The faults of the lines from `first_line` to the end of the text (a Ctrl-Z ends it). A line
// counts as UTF-8 text when all of it is valid UTF-8 and it holds kana, kanji or a full-width
// form: Shift JIS is valid UTF-8 by chance now and then ("ﾃｽ" is "ý"), but hardly ever so.
// `source_line`: the number of the line `source` starts with, where it starts inside the file.
Result<LineFaults> find_line_faults(ByteSource& source, long first_line, long source_line = 1);

}  // namespace replypad
