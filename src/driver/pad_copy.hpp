// Editing the PAD file through a UTF-8 copy, for an editor that cannot read Shift JIS: the copy
// made beside the file before the editor starts, and put back into it afterwards.
#pragma once

#include <optional>
#include <string>

#include "io/working_copy.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"

namespace replypad {

struct PadCopy {
  std::string path;      // the copy, "<PAD file>.utf8.txt" beside it
  std::string original;  // the PAD file's bytes when the copy was made
  WorkingCopy copy;
};

// Makes the copy, private to the user; nothing when it cannot be made (the PAD file too large,
// a directory that takes no new file), with a warning in run.notices: the editor then gets the
// PAD file itself.
std::optional<PadCopy> make_pad_copy(Run& run);

// After the editor ended well: the copy's text back in the PAD file, all or nothing, unless the
// PAD file has changed since the copy was made; then, or when the copy's text cannot be put in
// Shift JIS, the copy is kept and the error names it. The copy goes once it is back, or when it
// was not changed.
Status put_pad_copy_back(Run& run, const PadCopy& copy);

// After the editor failed: a copy the user changed is kept (the notice says where), one that
// was not changed goes.
void keep_pad_copy_if_changed(Run& run, const PadCopy& copy);

}  // namespace replypad
