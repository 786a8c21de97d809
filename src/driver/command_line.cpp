// Reads the switches and paths the log viewer passes on each start.
#include "driver/command_line.hpp"

#include <array>
#include <string_view>

#include "texts/fields.hpp"

namespace replypad {

namespace {

struct HostSwitch {
  std::string_view text;
  HostKind kind;
};

// Matched on their four characters only, so "-bigx" still selects Big.
constexpr std::array<HostSwitch, 5> kHostSwitches{{
    {"-erk", HostKind::Erk},
    {"-van", HostKind::Van},
    {"-rtb", HostKind::Rtb},
    {"-nif", HostKind::Nif},
    {"-big", HostKind::Big},
}};

bool take_host_switch(std::string_view arg, RunState& state) {
  for (const HostSwitch& host : kHostSwitches) {
    if (starts_with_ignoring_case(arg, host.text)) {
      state.host_kind = host.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

void parse_command_line(const std::vector<std::string>& args, RunState& state) {
  state.article_path.clear();
  state.pad_path.clear();
  state.position.clear();
  state.profile_name.clear();

  for (const std::string& arg : args) {
    if (take_host_switch(arg, state)) continue;
    if (starts_with_ignoring_case(arg, "-f")) {
      state.position = cut_text(std::string_view(arg).substr(2), kPositionMax);
    } else if (starts_with_ignoring_case(arg, "-c")) {
      state.profile_name = cut_text(std::string_view(arg).substr(2), kProfileNameMax);
    } else if (state.article_path.empty()) {
      state.article_path = arg;  // paths are never cut: a cut one names another file
    } else {
      state.pad_path = arg;
    }
  }
}

CommandLineRequest command_line_request(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--recover") return CommandLineRequest::recover;
  if (args.size() != 1) return CommandLineRequest::run;
  if (args[0] == "--help" || args[0] == "-h") return CommandLineRequest::help;
  if (args[0] == "--version") return CommandLineRequest::version;
  return CommandLineRequest::run;
}

std::string usage_line() {
  return "usage: replypad -rtb|-erk|-big|-van|-nif -f<position> [-c<profile>] <article file> "
         "<PAD file>\n";
}

std::string usage_text() {
  return usage_line() +
         "       replypad --recover <PAD file>\n"
         "       replypad --help | --version\n"
         "\n"
         "Appends a reply template for one article to the PAD file (the Shift JIS script of host\n"
         "commands sent later), then opens the editor on the PAD file at the template's line.\n"
         "\n"
         "  -rtb -erk -big -van -nif  the host the article comes from (letter case is ignored)\n"
         "  -f<position>    the position string of the article, as the log viewer passes it\n"
         "  -c<profile>     the host profile to read, <profile>.CTL (default QKRTB, QKERK,\n"
         "                  QKBIG, QKVAN or QKNIF)\n"
         "  <article file>  the article, only read\n"
         "  <PAD file>      the file the template is appended to; created when missing, its\n"
         "                  former bytes never changed\n"
         "\n"
         "Keys: Enter or 0 takes the first reply kind the question lists, 1 to 3 the others;\n"
         "at a confirmation Enter goes on; ESC or any other key cancels.\n"
         "\n"
         "Files: QK.CTL (EDIT:, WTITLE:, WFILEB:) and <profile>.CTL are looked for in the current\n"
         "directory, then in each directory of PATH; a profile beside a QK.CTL found along PATH\n"
         "is taken first. Letter case of their names is ignored.\n"
         "Editor: EDIT: in QK.CTL, else $VISUAL, else $EDITOR.\n"
         "\n"
         "--recover takes back what a run that died in the middle of its append left in the PAD\n"
         "file, as the journal beside it (<PAD file>-journal) says; every run does so itself.\n"
         "\n"
         "Exit status: 0 template written, cancelled or refused; 1 an error (one line on\n"
         "standard error; the PAD file is left as it was); 2 wrong arguments; 128+N ended by\n"
         "signal N (130 after Ctrl-C).\n";
}

std::string missing_arguments(const RunState& state) {
  if (state.article_path.empty()) return "replypad: no article file and no PAD file named";
  if (state.pad_path.empty()) return "replypad: no PAD file named";
  return {};
}

}  // namespace replypad
