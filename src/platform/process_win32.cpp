// The user's command line through %COMSPEC% /c (the system's cmd.exe when it is unset), in
// UTF-16, waited for.
#include <windows.h>

#include <initializer_list>
#include <optional>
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

// The words the POSIX twin gets from strerror for a program that cannot be started, so that
// the message reads alike on both systems.
struct ErrorText {
  DWORD code;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, N_("No such file or directory")},
    {ERROR_PATH_NOT_FOUND, N_("No such file or directory")},
    {ERROR_INVALID_DRIVE, N_("No such file or directory")},
    {ERROR_ACCESS_DENIED, N_("Permission denied")},
    {ERROR_BAD_EXE_FORMAT, N_("Exec format error")},
    {ERROR_INVALID_EXE_SIGNATURE, N_("Exec format error")},
    {ERROR_EXE_MACHINE_TYPE_MISMATCH, N_("Exec format error")},
    {ERROR_NOT_ENOUGH_MEMORY, N_("Cannot allocate memory")},
    {ERROR_OUTOFMEMORY, N_("Cannot allocate memory")},
};

// Why the last call failed: the words above, else the system's own in UTF-8 (English where it
// has them), without the final period and line end.
Message last_error_text() {
  const DWORD error = GetLastError();
  for (const ErrorText& known : kErrorTexts)
    if (known.code == error) return msg::system_known(known.text);
  // In the messages' language: the user's own where they are translated, else English.
  const DWORD language =
      catalogue_in_use() ? 0 : static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::optional<std::string> words;
  if (n != 0 && text != nullptr) words = utf8_from_wide(std::wstring_view(text, n));
  if (text != nullptr) LocalFree(text);
  if (!words) return msg::system("error " + std::to_string(error));
  while (!words->empty() && (words->back() == '\n' || words->back() == '\r' ||
                             words->back() == ' ' || words->back() == '.'))
    words->pop_back();
  return msg::system(std::move(*words));
}

// The console's keyboard for the editor when the program's own standard input is something else
// (the key piped in): the editor reads its keys there, as it would have read them from the
// terminal. Nothing when there is no console that answers, or when the standard input is the
// console already and goes to the editor as it is.
HANDLE console_input_for_editor() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE console =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Wine gives a process started without a display a console that opens and answers nothing.
  if (console != INVALID_HANDLE_VALUE && !GetConsoleMode(console, &mode)) {
    CloseHandle(console);
    return INVALID_HANDLE_VALUE;
  }
  return console;
}

// A copy of a standard handle that the editor inherits: given its handles, a child gets no
// others in their place.
HANDLE inherited_copy(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

class SystemProcessRunner : public ProcessRunner {
 public:
  explicit SystemProcessRunner(Environment& environment) : environment_(environment) {}

  Result<int> run_command_line(const std::string& command_line) override {
    const std::string interpreter = command_interpreter();
    // cmd takes off the first and the last quote of what follows /c when it begins with one;
    // the pair added here is what it takes, so that a command line starting with a quoted
    // program name ("C:\Program Files\...") stays whole.
    const std::string line = "\"" + interpreter + "\" /c \"" + command_line + "\"";
    // The W call: the names in the line are UTF-8, and the ANSI code page lacks many of them.
    const std::optional<std::wstring> wide = wide_from_utf8(line);
    if (!wide)
      return Error::failure(msg::cannot_start(
          interpreter, msg::system_known(N_("the command holds bytes that spell no character"))));
    std::vector<wchar_t> writable(wide->begin(), wide->end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const HANDLE console = console_input_for_editor();
    if (console != INVALID_HANDLE_VALUE) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = console;
      startup.hStdOutput = inherited_copy(STD_OUTPUT_HANDLE);
      startup.hStdError = inherited_copy(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION child{};
    const bool started = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child);
    const Message why = started ? Message() : last_error_text();
    for (HANDLE given : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
      if (given != nullptr) CloseHandle(given);
    if (!started) return Error::failure(msg::cannot_start(interpreter, why));
    CloseHandle(child.hThread);
    SetConsoleCtrlHandler(leave_to_child, TRUE);
    const DWORD waited = WaitForSingleObject(child.hProcess, INFINITE);
    SetConsoleCtrlHandler(leave_to_child, FALSE);
    DWORD code = 1;
    const bool known = waited == WAIT_OBJECT_0 && GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    return known ? static_cast<int>(code) : 1;
  }

 private:
  std::string command_interpreter() {
    const std::string comspec = environment_.get("COMSPEC").value_or("");
    if (!comspec.empty()) return comspec;
    // The system's own: given a bare name, CreateProcess would look in the current directory,
    // the article's, before the system's.
    wchar_t directory[MAX_PATH];
    const UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    const std::optional<std::string> system =
        n > 0 && n < MAX_PATH ? utf8_from_wide(std::wstring_view(directory, n)) : std::nullopt;
    return system ? *system + "\\cmd.exe" : "cmd.exe";
  }

  Environment& environment_;
};

// How many "\" characters end `text`: in UTF-8 no byte of a longer character is one.
std::size_t trailing_backslashes(std::string_view text) {
  const std::size_t last = text.find_last_not_of('\\');
  return last == std::string_view::npos ? text.size() : text.size() - last - 1;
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
