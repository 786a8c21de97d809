// Stands in for an editor on Windows, where a shell script cannot: copied under each editor's
// name, it appends that name (without ".exe") and then each argument, one a line, to the file
// that REPLYPAD_EDITOR_LOG names. What it records is how the command interpreter split the line,
// in UTF-8 from the wide command line: the narrow argv would show "é" as "e" and "返" as "?".
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

int main() {
  wchar_t log_name[MAX_PATH * 2];
  const DWORD log_size = GetEnvironmentVariableW(L"REPLYPAD_EDITOR_LOG", log_name, MAX_PATH * 2);
  if (log_size == 0 || log_size >= MAX_PATH * 2) return 2;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 1) return 2;

  std::wstring name = argv[0];
  const std::size_t slash = name.find_last_of(L"/\\");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  if (name.size() > 4 &&
      CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL)
    name.resize(name.size() - 4);
  std::string lines = utf8(name) + "\n";
  for (int i = 1; i < argc; ++i) lines += utf8(argv[i]) + "\n";
  LocalFree(argv);

  // The lines end in LF alone, as the shell scripts of the POSIX tests write them.
  const HANDLE log = CreateFileW(log_name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool whole =
      WriteFile(log, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
      written == lines.size();
  return CloseHandle(log) && whole ? 0 : 2;
}
