// The PAD file's line count, which tells the editor where the new template begins.
#pragma once

#include <string>

#include "platform/files.hpp"
#include "texts/result.hpp"

namespace replypad {

// The lines of the PAD file at `path` before the append: its line ends, and a last line without
// one, up to a Ctrl-Z; a file that does not exist yet has none. A read that fails part way is an
// error: the editor would open at the wrong line.
Result<long> count_pad_lines(FileSystem& files, const std::string& path);

}  // namespace replypad
