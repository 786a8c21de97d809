// The host profile (the -c name with ".CTL"): PAD mode, quoting, nickname and fixed lines.
#pragma once

#include <cstddef>
#include <vector>

#include "io/control_text.hpp"
#include "platform/files.hpp"
#include "records/host_profile.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"

namespace replypad {

// Longest read of one profile line, its line end included; longer lines come in pieces.
inline constexpr std::size_t kProfileLineMax = 79;

// Applies the keys and the MAE:/ATO:/SIGSIK: sections of a profile to `profile`; `notes`, when
// given, get what was done with each piece of a line, and why one was passed over.
void parse_host_profile(ByteSource& source, HostProfile& profile,
                        std::vector<LineNote>* notes = nullptr);

// Resets the nickname, quote mark and fixed lines, then reads the profile from
// state.control_dir, else along PATH; whether one was found. A missing profile leaves those
// defaults. A profile saved in UTF-8 is converted to Shift JIS first; the error says why when it
// cannot be, or when the file found cannot be read. `notes`, when given, get where it looked,
// the file it read and its lines.
Result<bool> read_host_profile(Run& run, ControlFileNotes* notes = nullptr);

}  // namespace replypad
