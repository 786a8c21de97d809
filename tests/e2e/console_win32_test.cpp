// The console on Windows, in a console of the run's own: the editor reads the keyboard even when
// the key came through a pipe, and ESC cancels whatever character its key event carries. Wine
// gives a console that answers only where it has a display: without one these are skipped,
// and tests/CMakeLists.txt runs them once more under xvfb-run where it has that.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/child_process.hpp"
#include "support/windows_paths.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFormer = "years of replies\r\n";

std::wstring wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

// NAME=VALUE strings, each ended by a NUL, the block by one more.
std::wstring environment_block(const std::map<std::string, std::string>& environment) {
  std::wstring block;
  for (const auto& [name, value] : environment) {
    block += wide(name + "=" + value);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir() / "QK.CTL", "EDIT:vz\r\n");
    write_file(dir() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir() / "article.txt", "Subject : hello\r\nbody\r\n");
    write_file(pad(), kFormer);
    fs::create_directories(bin());
    fs::copy_file(REPLYPAD_CONSOLE_PROBE, bin() / "vz.exe");
    environment_ = base_environment({utf8_of(bin())});
    environment_["REPLYPAD_EDITOR_LOG"] = utf8_of(log());
    if (start_in_new_console("\"" + std::string(REPLYPAD_CONSOLE_PROBE) + "\" --answers") == 0)
      return;
    // Asked for by the run under a display: there the console must answer.
    if (std::getenv("REPLYPAD_TEST_CONSOLE") != nullptr)
      FAIL() << "a console was asked for, and the new console answers nothing";
    GTEST_SKIP() << "no console that answers can be made here (Wine without a display)";
  }

  fs::path dir() const { return temp_.path() / "run"; }
  fs::path bin() const { return temp_.path() / "bin"; }
  fs::path log() const { return temp_.path() / "editor.log"; }
  fs::path pad() const { return dir() / "reply.pad"; }
  fs::path output() const { return temp_.path() / "output"; }
  std::string program_line() const {
    return "\"" + std::string(REPLYPAD_PINNED) +
           "\" -rtb -fGENE0042TARO000001 article.txt reply.pad";
  }

  // Runs `command_line` in a console of its own, its standard input `stdin_bytes` through a pipe
  // when given, its output into files; its exit status, -1 when it did not end in time.
  int start_in_new_console(const std::string& command_line,
                           const std::string* stdin_bytes = nullptr) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE in_read = nullptr, in_write = nullptr, out = INVALID_HANDLE_VALUE;
    if (stdin_bytes != nullptr) {
      EXPECT_TRUE(CreatePipe(&in_read, &in_write, &inherited, 0));
      SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
      DWORD written = 0;
      WriteFile(in_write, stdin_bytes->data(), static_cast<DWORD>(stdin_bytes->size()), &written,
                nullptr);
      CloseHandle(in_write);
      out = CreateFileW(output().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = in_read;
      startup.hStdOutput = out;
      startup.hStdError = out;
    }
    std::wstring line = wide(command_line);
    line.push_back(L'\0');
    std::wstring environment = environment_block(environment_);
    const std::wstring directory = dir().wstring();
    PROCESS_INFORMATION child{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT,
                                        environment.data(), directory.c_str(), &startup, &child);
    if (in_read != nullptr) CloseHandle(in_read);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!started) {
      ADD_FAILURE() << "cannot start " << command_line << ": error " << GetLastError();
      return -1;
    }
    CloseHandle(child.hThread);
    DWORD code = 0;
    if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child.hProcess, &code)) {
      TerminateProcess(child.hProcess, 1);
      WaitForSingleObject(child.hProcess, INFINITE);
      code = static_cast<DWORD>(-1);
    }
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
  }

  std::map<std::string, std::string> environment_;

 private:
  TempDir temp_;
};

TEST_F(WindowsConsole, TheEditorReadsTheConsoleWhenTheKeyCameThroughAPipe) {
  const std::string enter = "\r";
  EXPECT_EQ(start_in_new_console(program_line(), &enter), 0) << read_file(output());
  EXPECT_NE(read_file(pad()), kFormer);
  EXPECT_EQ(fs::exists(log()) ? read_file(log()) : "(no editor)", "console\n");
}

// Keys typed into the console, each VK:CHAR: the question's answer decides whether the PAD file
// gets its template.
TEST_F(WindowsConsole, EscapeCancelsWhateverCharacterComesWithIt) {
  const struct {
    const char* name;
    const char* keys;
    bool appended;
  } cases[] = {
      {"ESC without a character, as Wine's console in a terminal sends it", "1b:0,d:d", false},
      {"ESC with its character", "1b:1b,d:d", false},
      {"Enter", "d:d", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(pad(), kFormer);
    fs::remove(log());
    const std::string command = "\"" + std::string(REPLYPAD_CONSOLE_PROBE) + "\" --type " + c.keys +
                                " -- " + program_line();
    EXPECT_EQ(start_in_new_console(command), 0);
    EXPECT_EQ(read_file(pad()) != kFormer, c.appended);
    EXPECT_EQ(fs::exists(log()), c.appended);
  }
}

}  // namespace
}  // namespace replypad::testing
