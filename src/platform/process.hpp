// Running the user's command line through the platform's command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "texts/result.hpp"

namespace replypad {

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs `command_line` through the command interpreter and waits for it: its exit status, as a
  // shell reports it (128 + N when signal N ended it). An error when the interpreter could not
  // be started.
  virtual Result<int> run_command_line(const std::string& command_line) = 0;
};

// `argument` quoted so that the command interpreter passes it on as one argument, unchanged,
// when argument_is_safe(argument).
std::string quote_argument(std::string_view argument);

// False when no quoting makes the command interpreter pass `argument` on unchanged: on Windows
// one holding '%' (cmd expands %NAME% even between quotes) or '"'. Always true on POSIX.
#ifdef _WIN32
bool argument_is_safe(std::string_view argument);
#else
inline bool argument_is_safe(std::string_view) { return true; }
#endif

}  // namespace replypad
