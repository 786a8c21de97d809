// The viewer's control file QK.CTL: where it is searched, and the editor and title file it names.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/control_text.hpp"
#include "platform/files.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"

namespace replypad {

// Longest read of one control-file line, its line end included; longer lines come in pieces.
inline constexpr std::size_t kControlLineMax = 79;

struct ControlSettings {
  std::string editor_command;   // the last "EDIT:" value; empty when there is none
  std::string title_file_path;  // the "WFILEB:" after the first "WTITLE:3"; empty when none
  Utf8Copy utf8_copy = Utf8Copy::automatic;  // the last "EDITUTF8:" value, ON or OFF
  bool operator==(const ControlSettings&) const = default;
};

// Looks for `name`.ctl in each directory of PATH in turn (any letter case of the name).
// Sets state.control_dir and state.control_path to where it was found, both empty when it
// was not (or PATH is unset), and returns the open file or null. A file found there that cannot
// be read is an error; state.control_path then names it. `looked_in`, when given, gets each
// directory searched, in order.
Result<std::unique_ptr<ByteSource>> find_control_file(
    Run& run, std::string_view name, std::vector<std::string>* looked_in = nullptr);

// The settings held in the lines of a control file; a leading UTF-8 byte-order mark is skipped.
// A read that fails is an error: the settings would not be the user's. `notes`, when given, get
// the lines that set something, and those that look meant to but do not.
Result<ControlSettings> parse_control_lines(ByteSource& source,
                                            std::vector<LineNote>* notes = nullptr);

// Reads QK.CTL from the current directory, else along PATH, into state.editor_command,
// state.utf8_copy and state.title_file_path; the title file defaults to wnif.dat beside the control
// file. A missing control file is no error; one that cannot be read is. `notes`, when given, get
// where it looked, the file it read and its lines.
Status read_control_file(Run& run, ControlFileNotes* notes = nullptr);

}  // namespace replypad
