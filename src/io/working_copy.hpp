// The PAD file as a UTF-8 working copy, for an editor that cannot read Shift JIS, and the copy
// back as the PAD file's bytes: lines the user did not change keep their bytes exactly (CP932
// gives some characters two codes, so a line is never converted back unless it was changed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "texts/result.hpp"

namespace replypad {

struct WorkingCopy {
  std::string utf8;                // the copy: each line in UTF-8, ended by LF
  std::vector<std::string> lines;  // the PAD file's lines as they stood, their line ends included
  std::string tail;                // a Ctrl-Z and what follows it: no text, kept aside
  // Each line's UTF-8 form, without its line end, to the lines that have it.
  std::multimap<std::string, std::size_t, std::less<>> shown;
};

// The copy of `cp932`, the PAD file's bytes.
WorkingCopy make_working_copy(std::string_view cp932);

// The PAD file's bytes from the copy as the editor left it: each line found among the
// original's takes the original's bytes (the nearest one, when several read alike); every other
// line is converted to CP932 and ends in CR LF. An error names the line (from 1) that is not
// UTF-8, or holds a character without a Shift JIS form.
Result<std::string> pad_from_working_copy(std::string_view utf8, const WorkingCopy& original);

}  // namespace replypad
