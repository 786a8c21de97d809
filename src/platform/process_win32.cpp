// The user's command line through %COMSPEC% /c (cmd.exe when it is unset), waited for.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/system.hpp"

namespace replypad {

namespace {

// While the editor runs, Ctrl-C and Ctrl-Break are its to handle, as with system(); the
// handlers are asked last-installed first, so this one answers before the run's own.
BOOL WINAPI leave_to_child(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// The system's words for the last failure, without the final period and line end.
std::string last_error_text() {
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text),
      0, nullptr);
  if (n == 0 || text == nullptr) return "error " + std::to_string(error);
  std::string words(text, n);
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.'))
    words.pop_back();
  return words;
}

class SystemProcessRunner : public ProcessRunner {
 public:
  explicit SystemProcessRunner(Environment& environment) : environment_(environment) {}

  Result<int> run_command_line(const std::string& command_line) override {
    // cmd takes off the first and the last quote of what follows /c when it begins with one;
    // the pair added here is what it takes, so that a command line starting with a quoted
    // program name ("C:\Program Files\...") stays whole.
    const std::string line = "\"" + command_interpreter() + "\" /c \"" + command_line + "\"";
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // The A call: the line is in the ANSI code page, as the paths in it came on the command line.
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child))
      return Error::failure(
          msg::cannot_start(command_interpreter(), msg::system(last_error_text())));
    CloseHandle(child.hThread);
    SetConsoleCtrlHandler(leave_to_child, TRUE);
    WaitForSingleObject(child.hProcess, INFINITE);
    SetConsoleCtrlHandler(leave_to_child, FALSE);
    DWORD code = 1;
    const bool known = GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    return known ? static_cast<int>(code) : 1;
  }

 private:
  std::string command_interpreter() {
    const std::string comspec = environment_.get("COMSPEC").value_or("");
    return comspec.empty() ? "cmd.exe" : comspec;
  }

  Environment& environment_;
};

// How many "\" characters end `text`; the trail byte 0x5C of a double-byte character is none.
std::size_t trailing_backslashes(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) {
      ++i;
      count = 0;
    } else {
      count = text[i] == '\\' ? count + 1 : 0;
    }
  }
  return count;
}

}  // namespace

std::string quote_argument(std::string_view argument) {
  // Dropped even so, should a caller not have asked argument_is_safe: a '"' would end the
  // quotes early, and the rest of the name could run as a command.
  std::string text;
  for (char c : argument)
    if (c != '"') text.push_back(c);
  // A program's C runtime reads \" as a quote character: backslashes that end the argument
  // are doubled so that the closing quote stays one.
  const std::size_t backslashes = trailing_backslashes(text);
  return "\"" + text + std::string(backslashes, '\\') + "\"";
}

bool argument_is_safe(std::string_view argument) {
  // Between quotes cmd has no escape for '%'; and no Windows name holds a '"'.
  return argument.find_first_of("%\"") == std::string_view::npos;
}

std::unique_ptr<ProcessRunner> make_system_process_runner(Environment& environment) {
  return std::make_unique<SystemProcessRunner>(environment);
}

}  // namespace replypad
