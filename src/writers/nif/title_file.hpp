// The NIF title file: board codes and names for the *HP and *PT command blocks.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "run/context.hpp"
#include "run/run_state.hpp"

namespace replypad {

// Which half of the title table: the *HP entries (marker "4") or the *PT entries (marker "6").
enum class TitleHalf { hp, pt };

// Reads the lines of a title file into one half of `rows`, replacing what that half held.
void read_title_half(ByteSource& source, TitleHalf half, std::array<TitleRow, kTitleRows>& rows);

// Fill one half of run.state.title_rows from run.state.title_file_path (found in any letter
// case); without a file the half stays as it was. A file saved in UTF-8 is converted to Shift JIS
// first; when it cannot be, they set run.failure and return false.
bool read_hp_titles(Run& run);
bool read_pt_titles(Run& run);

// The name of the first row of `half` whose code equals `position` on at most 8 bytes; empty
// when none does.
std::string find_title(const std::array<TitleRow, kTitleRows>& rows, TitleHalf half,
                       std::string_view position);

}  // namespace replypad
