// The real platform services, made once by main().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "platform/text_out.hpp"

namespace replypad {

// The terminal reads TERM and NO_COLOR from `environment`, the runner the command interpreter
// (COMSPEC on Windows); both keep the reference.
std::unique_ptr<Terminal> make_system_terminal(Environment& environment);
std::unique_ptr<FileSystem> make_system_file_system();
std::unique_ptr<Clock> make_system_clock();
std::unique_ptr<Environment> make_system_environment();
std::unique_ptr<ProcessRunner> make_system_process_runner(Environment& environment);
std::unique_ptr<TextOut> make_standard_output();
std::unique_ptr<TextOut> make_standard_error();

// The program's arguments, its name left out, as the user typed them: on POSIX the bytes of
// argv; on Windows the wide command line in UTF-8, so that no name reaches another file. An
// argument that cannot be represented is an error.
Result<std::vector<std::string>> command_line_arguments(int argc, char** argv);

#ifdef _WIN32
// Names are UTF-8 inside and UTF-16 in the W calls. Nothing when the text does not convert
// whole (bytes that are no UTF-8, a surrogate without its pair): no look-alike that could name
// another file.
std::optional<std::wstring> wide_from_utf8(std::string_view utf8);
std::optional<std::string> utf8_from_wide(std::wstring_view wide);

// True when a file's access list lets anyone but the running user, SYSTEM and the Administrators
// write to it or give themselves that right; no access list at all lets everyone. The owner is
// judged apart. `security_descriptor` is a SECURITY_DESCRIPTOR with the access list and the
// owner, as GetSecurityInfo gives it.
bool others_may_write(const void* security_descriptor);
#endif

// The standard streams take and give bytes as they are: on Windows the C runtime would otherwise
// write LF as CR LF and take CR or Ctrl-Z from a key. Called once, before any of them is used.
void use_binary_standard_streams();

}  // namespace replypad
