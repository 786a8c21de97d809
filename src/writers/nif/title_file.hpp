// The NIF title file: board codes and names for the *HP and *PT command blocks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/control_text.hpp"
#include "platform/files.hpp"
#include "texts/result.hpp"

namespace replypad {

// One row of the title table: a board code and name for the *HP block and for the *PT block.
struct TitleRow {
  std::string hp_code;
  std::string hp_name;
  std::string pt_code;
  std::string pt_name;
  bool operator==(const TitleRow&) const = default;
};
inline constexpr std::size_t kTitleRows = 5;
using TitleTable = std::array<TitleRow, kTitleRows>;

// Longest read of one title file line, its line end included; longer lines come in pieces.
inline constexpr std::size_t kTitleLineMax = 255;

// Which half of the title table: the *HP entries (marker "4") or the *PT entries (marker "6").
enum class TitleHalf { hp, pt };

// The block a half of the title table serves, as notes name it: "*HP" or "*PT".
std::string_view title_block(TitleHalf half);

// Reads the lines of a title file into one half of `rows`, replacing what that half held.
// `notes`, when given, get each line's use for this half, also of the lines after the half is
// full, which a run does not read.
void read_title_half(ByteSource& source, TitleHalf half, TitleTable& rows,
                     std::vector<LineNote>* notes = nullptr);

// Fills one half of `rows` from the title file at `path` (found in any letter case); without a
// file the half stays as it was. A file saved in UTF-8 is converted to Shift JIS first; the error
// says why when it cannot be. `notes`, when given, get the file read and its lines.
Status read_title_file_half(FileSystem& files, const std::string& path, TitleHalf half,
                            TitleTable& rows, ControlFileNotes* notes = nullptr);

// The name of the first row of `half` whose code equals `position` on at most 8 bytes; empty
// when none does.
std::string find_title(const TitleTable& rows, TitleHalf half, std::string_view position);

}  // namespace replypad
