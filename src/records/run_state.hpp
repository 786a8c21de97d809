// The record of one run: what the command line and the viewer's control file tell.
#pragma once

#include <cstddef>
#include <string>

namespace replypad {

// Room of the fixed-width fields, terminator excluded: longer values are cut to this.
inline constexpr std::size_t kPositionMax = 79;
inline constexpr std::size_t kProfileNameMax = 9;
inline constexpr std::size_t kControlValueMax = 79;

// Whether the editor gets the PAD file itself or a UTF-8 copy of it (put back afterwards).
enum class Utf8Copy {
  automatic,  // a copy for an editor that cannot read Shift JIS, on a UTF-8 terminal
  on,         // a copy for any editor but the DOS ones
  off,        // never
};

struct RunState {
  // Paths keep their full length: a cut path would name another file.
  std::string article_path;
  std::string pad_path;
  std::string position;      // the -f text, at most kPositionMax bytes
  std::string profile_name;  // the -c text, at most kProfileNameMax bytes
  std::string control_dir;   // where the last control file was found along PATH, with separator
  std::string control_path;  // the control file last opened
  std::string editor_command;
  // The program that chooses the editor's row: the command's, its links followed (vi may be nvi
  // or vim) and sensible-editor's choice taken; empty: the command's as written.
  std::string editor_program;
  Utf8Copy utf8_copy = Utf8Copy::automatic;
  std::string title_file_path;
  long first_template_line = 0;  // the PAD file's line where the template begins
  long editor_line = 0;

  bool operator==(const RunState&) const = default;
};

}  // namespace replypad
