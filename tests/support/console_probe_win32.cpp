// A helper of the console tests on Windows, started in a console of its own:
//   console_probe --answers        exits 0 when the console answers (Wine without a display
//                                  gives one that opens and answers nothing), else 3;
//   console_probe --type K -- CMD  types the keys K into the console, then runs the command
//                                  line CMD there and exits with its status; K is a list of
//                                  VK:CHAR in hexadecimal, joined by ",";
//   console_probe [args...]        stands in for an editor: appends to the file that
//                                  REPLYPAD_EDITOR_LOG names whether its standard input is the
//                                  console ("console" or "no console").
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kNoConsole = 3;

HANDLE open_console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool answers(HANDLE console) {
  DWORD mode = 0;
  return console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode);
}

// "1b:0,d:d" as two key presses.
std::vector<INPUT_RECORD> key_presses(const std::wstring& list) {
  std::vector<INPUT_RECORD> keys;
  std::size_t at = 0;
  while (at < list.size()) {
    wchar_t* end = nullptr;
    INPUT_RECORD key{};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = TRUE;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(std::wcstoul(&list[at], &end, 16));
    key.Event.KeyEvent.uChar.UnicodeChar = static_cast<wchar_t>(std::wcstoul(end + 1, &end, 16));
    keys.push_back(key);
    key.Event.KeyEvent.bKeyDown = FALSE;
    keys.push_back(key);
    at = static_cast<std::size_t>(end - list.data()) + 1;
  }
  return keys;
}

int type_and_run(const std::wstring& keys, std::wstring command_line) {
  const HANDLE in = open_console(L"CONIN$");
  const HANDLE out = open_console(L"CONOUT$");
  if (!answers(in)) return kNoConsole;
  const std::vector<INPUT_RECORD> presses = key_presses(keys);
  DWORD written = 0;
  if (!WriteConsoleInputW(in, presses.data(), static_cast<DWORD>(presses.size()), &written) ||
      written != presses.size())
    return 2;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION child{};
  command_line.push_back(L'\0');
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child))
    return 2;
  CloseHandle(child.hThread);
  DWORD code = 2;
  if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(child.hProcess, &code))
    TerminateProcess(child.hProcess, 2);
  CloseHandle(child.hProcess);
  return static_cast<int>(code);
}

int record_standard_input() {
  wchar_t log_name[MAX_PATH * 2];
  const DWORD log_size = GetEnvironmentVariableW(L"REPLYPAD_EDITOR_LOG", log_name, MAX_PATH * 2);
  if (log_size == 0 || log_size >= MAX_PATH * 2) return 2;
  const std::string line = answers(GetStdHandle(STD_INPUT_HANDLE)) ? "console\n" : "no console\n";
  const HANDLE log = CreateFileW(log_name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool whole =
      WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
      written == line.size();
  return CloseHandle(log) && whole ? 0 : 2;
}

}  // namespace

int main() {
  // The command line as it came: what follows " -- " is run as it is, quotes and all.
  const std::wstring line = GetCommandLineW();
  const std::size_t answers_at = line.find(L" --answers");
  if (answers_at != std::wstring::npos) return answers(open_console(L"CONIN$")) ? 0 : kNoConsole;
  const std::size_t type_at = line.find(L" --type ");
  const std::size_t command_at = line.find(L" -- ");
  if (type_at != std::wstring::npos && command_at != std::wstring::npos) {
    const std::size_t keys_at = type_at + 8;
    return type_and_run(line.substr(keys_at, command_at - keys_at), line.substr(command_at + 4));
  }
  return record_standard_input();
}
