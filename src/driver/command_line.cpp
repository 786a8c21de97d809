// Reads the switches and paths the log viewer passes on each start.
#include "driver/command_line.hpp"

#include <string_view>

#include "texts/fields.hpp"

namespace replypad {

const Host* parse_command_line(const std::vector<std::string>& args, RunState& state) {
  state.article_path.clear();
  state.pad_path.clear();
  state.position.clear();
  state.profile_name.clear();

  const Host* host = nullptr;
  for (const std::string& arg : args) {
    if (const Host* named = host_of_switch(arg)) {
      host = named;
    } else if (starts_with_ignoring_case(arg, "-f")) {
      state.position = cut_text(std::string_view(arg).substr(2), kPositionMax);
    } else if (starts_with_ignoring_case(arg, "-c")) {
      state.profile_name = cut_text(std::string_view(arg).substr(2), kProfileNameMax);
    } else if (state.article_path.empty()) {
      state.article_path = arg;  // paths are never cut: a cut one names another file
    } else {
      state.pad_path = arg;
    }
  }
  return host;
}

CommandLineRequest command_line_request(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--recover") return CommandLineRequest::recover;
  // The same arguments as a run's follow; the viewer never passes these first.
  if (!args.empty() && args[0] == "--dry-run") return CommandLineRequest::dry_run;
  if (!args.empty() && args[0] == "--check") return CommandLineRequest::check;
  if (args.size() != 1) return CommandLineRequest::run;
  if (args[0] == "--help" || args[0] == "-h") return CommandLineRequest::help;
#ifdef _WIN32
  if (args[0] == "/?") return CommandLineRequest::help;  // the Windows way of asking
#endif
  if (args[0] == "--version" || args[0] == "-V") return CommandLineRequest::version;
  return CommandLineRequest::run;
}

namespace {

// The default profiles, as the help lists them.
std::string default_profiles() {
  std::string names;
  for (const Host& host : hosts()) {
    if (!names.empty()) names += ", ";
    names += host.default_profile;
  }
  return names;
}

}  // namespace

Message usage_line() { return msg::usage_line(host_switches("|")); }

Message usage_text() {
  return msg::usage_text(host_switches("|"), host_switches(" "), default_profiles());
}

Status check_arguments(const RunState& state) {
  if (state.article_path.empty()) return Error::failure(msg::no_files_named());
  if (state.pad_path.empty()) return Error::failure(msg::no_pad_file_named());
  return {};
}

}  // namespace replypad
