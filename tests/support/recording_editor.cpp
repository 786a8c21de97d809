// Stands in for an editor on Windows, where a shell script cannot: copied under each editor's
// name, it appends that name (without ".exe") and then each argument, one a line, to the file
// that REPLYPAD_EDITOR_LOG names. What it records is how the command interpreter split the line,
// in UTF-8 from the wide command line: the narrow argv would show "é" as "e" and "返" as "?".
// Like a user it "types" the line REPLYPAD_EDITOR_TYPES (in UTF-8, ended by LF) at the end of
// the file it was given to edit (a .pad file or a UTF-8 copy), and ends with the status
// REPLYPAD_EDITOR_STATUS.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

bool ends_with_ignoring_case(const std::wstring& text, const wchar_t* end) {
  const int size = lstrlenW(end);
  return static_cast<int>(text.size()) >= size &&
         CompareStringOrdinal(text.c_str() + text.size() - size, size, end, size, TRUE) ==
             CSTR_EQUAL;
}

// The file an editor edits: the PAD file or its copy, not the article.
bool is_edited_file(const std::wstring& name) {
  if (ends_with_ignoring_case(name, L".pad") || ends_with_ignoring_case(name, L".utf8.txt"))
    return true;
  const std::size_t copy = name.rfind(L".utf8-");
  return copy != std::wstring::npos && ends_with_ignoring_case(name, L".txt");
}

std::wstring variable(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD size = GetEnvironmentVariableW(name, value, 4096);
  return size == 0 || size >= 4096 ? std::wstring() : std::wstring(value, size);
}

// Appends `bytes` to the file `name`.
bool append(const wchar_t* name, const std::string& bytes) {
  const HANDLE file = CreateFileW(name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) && whole;
}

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

  // The lines end in LF alone, as the shell scripts of the POSIX tests write them.
  if (!append(log_name, lines)) return 2;
  const std::wstring typed = variable(L"REPLYPAD_EDITOR_TYPES");
  if (!typed.empty()) {
    for (int i = 1; i < argc; ++i) {
      if (!is_edited_file(argv[i])) continue;
      if (!append(argv[i], utf8(typed) + "\n")) return 2;
      break;
    }
  }
  LocalFree(argv);
  const std::wstring status = variable(L"REPLYPAD_EDITOR_STATUS");
  return status.empty() ? 0 : _wtoi(status.c_str());
}
