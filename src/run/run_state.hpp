// The records of one run: what the command line, the control files and the article tell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace replypad {

enum class HostKind : std::int16_t { None = 0, Big = 1, Nif = 2, Van = 3, Rtb = 7, Erk = 9 };

// Room of the fixed-width fields, terminator excluded: longer values are cut to this.
inline constexpr std::size_t kPositionMax = 79;
inline constexpr std::size_t kProfileNameMax = 9;
inline constexpr std::size_t kControlValueMax = 79;
inline constexpr std::size_t kQuoteMarkMax = 19;
inline constexpr std::size_t kNicknameMax = 11;
inline constexpr std::size_t kMyIdMax = 9;
inline constexpr std::size_t kArticleNumberMax = 9;
inline constexpr std::size_t kSenderIdMax = 11;
inline constexpr std::size_t kTitleMax = 60;
inline constexpr std::size_t kBoardCodeMax = 9;
inline constexpr std::size_t kFixedLineSlots = 5;
inline constexpr std::size_t kSigRows = 20;
inline constexpr std::size_t kSigRowMax = 79;

// One row of the NIF title table: a board code and name for the *HP block and for the *PT block.
struct TitleRow {
  std::string hp_code;
  std::string hp_name;
  std::string pt_code;
  std::string pt_name;
};
inline constexpr std::size_t kTitleRows = 5;

struct RunState {
  HostKind host_kind = HostKind::None;
  // Paths keep their full length: a cut path would name another file.
  std::string article_path;
  std::string pad_path;
  std::string position;      // the -f text, at most kPositionMax bytes
  std::string profile_name;  // the -c text, at most kProfileNameMax bytes
  std::string control_dir;   // where the last control file was found along PATH, with separator
  std::string control_path;  // the control file last opened
  std::string editor_command;
  std::string title_file_path;
  long first_template_line = 0;  // the PAD file's line where the template begins
  long editor_line = 0;
  std::string editor_line_text;
  std::array<TitleRow, kTitleRows> title_rows;
};

enum class PadMode : std::int16_t { none = 0, on = 1, erkmac = 2 };

struct HostProfile {
  PadMode pad_mode = PadMode::none;
  std::string quote_mark;
  bool quote_numbered = false;
  bool batch_mode = false;
  bool title_line = false;
  bool resnum = false;
  bool sansyo = false;
  std::string nickname;
  std::string my_id;
  std::array<std::string, kFixedLineSlots> mae_lines;
  std::array<std::string, kFixedLineSlots> ato_lines;
  std::array<std::string, kSigRows> sig_table;

  HostProfile() { sig_table.fill(std::string(kSigRowMax, '0')); }
};

// What a writer takes from the position string and the article; the line macros show it.
struct ArticleInfo {
  std::string article_number;  // decimal text, empty when none was found
  std::string sender_id;
  std::string title;
  std::string board_code;
  std::int16_t header_kind = 0;  // 0 mail, 1 board; NIF: the header layout
};

}  // namespace replypad
