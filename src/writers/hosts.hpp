// The table of the hosts: everything the rest of the program knows of a host is its row here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

struct Host {
  std::string_view name;             // "rtb": the switch is "-rtb"
  std::string_view default_profile;  // the profile read without -c, with ".CTL"
  int lines_before_input;            // template lines before the one the user fills in first
  Result<TemplateOutcome> (*write)(Run& run);
  std::span<const SjisText> (*texts)();  // every Japanese text of the writer, for checking
};

// In the order the usage names them.
std::span<const Host> hosts();

// The host whose switch `arg` is: "-" and the name, matched on those four characters in any
// letter case, so that "-BIGx" is still BIG. Null for none.
const Host* host_of_switch(std::string_view arg);

// The hosts' switches joined by `separator`: "-rtb|-erk|...".
std::string host_switches(std::string_view separator);

}  // namespace replypad
