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

}  // namespace replypad
