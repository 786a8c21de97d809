// Child processes on Windows with pipes for the three standard streams, for the end-to-end tests.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

#include "support/child_process.hpp"

namespace replypad::testing {

namespace fs = std::filesystem;

namespace {

// A child that has not ended by then is killed: a hang fails its test, not the whole suite.
constexpr DWORD kChildDeadlineMs = 60000;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void reset() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Texts are UTF-8 here, as in the program under test, which takes its arguments and its
// environment in UTF-16 and keeps them in UTF-8. A surrogate written as the three bytes it would
// take were it a character (ED A0 80 for U+D800) passes as that lone unit: the one way a test can
// give a name that UTF-8 cannot hold.
std::wstring widen(const std::string& text) {
  std::wstring wide;
  std::size_t done = 0;
  auto convert_up_to = [&](std::size_t end) {
    if (end == done) return;
    const char* start = text.data() + done;
    const int size = static_cast<int>(end - done);
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, start, size, nullptr, 0);
    if (n <= 0) throw std::runtime_error("not UTF-8: " + text);
    const std::size_t at = wide.size();
    wide.resize(at + static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, start, size, wide.data() + at, n);
  };
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (byte(0) != 0xed || byte(1) < 0xa0 || byte(1) > 0xbf || (byte(2) & 0xc0) != 0x80) continue;
    convert_up_to(i);
    wide.push_back(static_cast<wchar_t>(0xd000 | ((byte(1) & 0x3f) << 6) | (byte(2) & 0x3f)));
    done = i + 3;
    i += 2;
  }
  convert_up_to(text.size());
  return wide;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
  return text;
}

// A variable of this process in UTF-8; nothing when it is unset.
std::optional<std::string> environment_value(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (n < value.size()) {
      value.resize(n);
      return narrow(value);
    }
    value.resize(n);
  }
}

// `argument` as the C runtime's parser of the child reads it back: in quotes when it is empty
// or holds a blank or a quote; backslashes before a quote, and before the closing one, doubled.
std::wstring quoted_argument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// NAME=VALUE strings, each ended by a NUL, the block by one more; sorted by name without
// regard to letter case, as Windows keeps an environment.
std::wstring environment_block(const std::map<std::string, std::string>& environment) {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  for (const auto& [name, value] : environment) entries.emplace_back(widen(name), widen(value));
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return upper(a.first) < upper(b.first); });
  std::wstring block;
  for (const auto& [name, value] : entries) {
    block += name + L"=" + value;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// The parent's end of the child's standard output or error: an overlapped named pipe, so that
// one thread waits for both streams and for the deadline at once.
class OutputPipe {
 public:
  // `child_end` is set to the inheritable write end the child gets.
  explicit OutputPipe(Handle& child_end) {
    static std::atomic<unsigned> counter{0};
    const std::wstring name = L"\\\\.\\pipe\\replypad-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++);
    read_end_ = Handle(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0,
                                        sizeof buffer_, 0, nullptr));
    if (!read_end_) throw std::runtime_error("CreateNamedPipeW");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    child_end = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!child_end) throw std::runtime_error("CreateFileW on the pipe");
    event_ = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event_) throw std::runtime_error("CreateEventW");
  }
  ~OutputPipe() { cancel(); }
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  bool open() const { return open_; }
  HANDLE event() const { return event_.get(); }
  std::string& bytes() { return bytes_; }

  // Asks for the next piece; the event is set when it has come or the pipe has closed.
  void start_read() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    if (ReadFile(read_end_.get(), buffer_, sizeof buffer_, nullptr, &overlapped_) ||
        GetLastError() == ERROR_IO_PENDING) {
      pending_ = true;
    } else {
      open_ = false;  // the child has closed its end, or never had it
    }
  }

  // Takes what has come, if anything, and asks for more.
  void collect() {
    if (!pending_) return;
    DWORD n = 0;
    if (GetOverlappedResult(read_end_.get(), &overlapped_, &n, FALSE)) {
      pending_ = false;
      bytes_.append(buffer_, n);
      start_read();
    } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
      pending_ = false;
      open_ = false;
    }
  }

  // Gives up a read under way and waits until the system no longer uses the buffer.
  void cancel() {
    if (!pending_) return;
    CancelIo(read_end_.get());
    DWORD n = 0;
    GetOverlappedResult(read_end_.get(), &overlapped_, &n, TRUE);
    pending_ = false;
    open_ = false;
  }

 private:
  Handle read_end_;
  Handle event_;
  OVERLAPPED overlapped_{};
  char buffer_[4096];
  bool pending_ = false;
  bool open_ = true;
  std::string bytes_;
};

DWORD milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

// While one thread makes a child, no other may: the child inherits every inheritable handle of
// the process, and another child's pipe ends kept open there would hide that child's end.
std::mutex g_creating;

}  // namespace

struct StartedChild::State {
  Handle stdout_child, stderr_child;  // the child's ends, closed once it has them
  OutputPipe out{stdout_child}, err{stderr_child};
  Handle process;
  std::chrono::steady_clock::time_point deadline;
};

StartedChild::StartedChild(const ChildOptions& options) {
  std::wstring command_line;
  for (const std::string& argument : options.argv) {
    if (!command_line.empty()) command_line.push_back(L' ');
    command_line += quoted_argument(widen(argument));
  }
  const std::wstring environment = environment_block(options.environment);
  // A program named with a directory is started from there, else it is looked for as Windows
  // does.
  const std::wstring program = fs::path(widen(options.argv.at(0))).has_parent_path()
                                   ? widen(options.argv[0])
                                   : std::wstring();

  Handle stdin_child, stdin_parent;
  PROCESS_INFORMATION child{};
  {
    const std::lock_guard<std::mutex> creating(g_creating);
    state_ = std::make_unique<State>();  // its pipes' inheritable ends too
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE in_read = nullptr, in_write = nullptr;
    if (!CreatePipe(&in_read, &in_write, &inherited, 0)) throw std::runtime_error("CreatePipe");
    stdin_child = Handle(in_read);
    stdin_parent = Handle(in_write);
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdin_child.get();
    startup.hStdOutput = state_->stdout_child.get();
    startup.hStdError = state_->stderr_child.get();
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    std::vector<wchar_t> writable_environment(environment.begin(), environment.end());
    const std::wstring directory = options.directory.wstring();
    // The test's own console, as the viewer shares its console with us: a console of the
    // child's own would be one more process, which Wine may leave behind when the child is
    // terminated while it starts.
    if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), writable.data(), nullptr,
                        nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, writable_environment.data(),
                        directory.empty() ? nullptr : directory.c_str(), &startup, &child))
      throw std::runtime_error("CreateProcessW " + options.argv[0] + ": error " +
                               std::to_string(GetLastError()));
    stdin_child.reset();
    state_->stdout_child.reset();
    state_->stderr_child.reset();
  }
  state_->process = Handle(child.hProcess);
  CloseHandle(child.hThread);
  state_->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildDeadlineMs);

  // The keys are few bytes: they fit the pipe, and closing it gives the end of input.
  if (!options.stdin_bytes.empty()) {
    DWORD written = 0;
    WriteFile(stdin_parent.get(), options.stdin_bytes.data(),
              static_cast<DWORD>(options.stdin_bytes.size()), &written, nullptr);
  }
  stdin_parent.reset();
  state_->out.start_read();
  state_->err.start_read();
}

StartedChild::~StartedChild() {
  if (state_->process) {
    TerminateProcess(state_->process.get(), 1);
    WaitForSingleObject(state_->process.get(), INFINITE);
  }
}

void StartedChild::terminate() {
  TerminateProcess(state_->process.get(), 1);
  WaitForSingleObject(state_->process.get(), INFINITE);
}

ChildResult StartedChild::wait() {
  State& child = *state_;
  bool killed = false;
  while (child.out.open() || child.err.open()) {
    std::vector<HANDLE> events;
    for (OutputPipe* pipe : {&child.out, &child.err})
      if (pipe->open()) events.push_back(pipe->event());
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(),
                                                FALSE, milliseconds_until(child.deadline));
    if (waited == WAIT_TIMEOUT || waited == WAIT_FAILED) {
      killed = true;
      break;
    }
    child.out.collect();
    child.err.collect();
  }
  if (!killed &&
      WaitForSingleObject(child.process.get(), milliseconds_until(child.deadline)) != WAIT_OBJECT_0)
    killed = true;
  if (killed) {
    terminate();
    child.out.cancel();
    child.err.cancel();
  }

  ChildResult result;
  DWORD code = 0;
  if (!killed && GetExitCodeProcess(child.process.get(), &code))
    result.exit_status = static_cast<int>(code);
  child.process.reset();
  result.timed_out = killed;
  result.stdout_bytes = std::move(child.out.bytes());
  result.stderr_bytes = std::move(child.err.bytes());
  return result;
}

ChildResult run_child(const ChildOptions& options) { return StartedChild(options).wait(); }

std::map<std::string, std::string> base_environment(const std::vector<std::string>& bin_dirs) {
  std::string path;
  for (const auto& dir : bin_dirs) path += dir + kPathListSeparator;
  // The system's own directories, as this process got them (under Wine: Wine's, not Linux's).
  path += environment_value(L"PATH").value_or("C:\\windows\\system32;C:\\windows");
  std::map<std::string, std::string> env{{"PATH", path}};
  // The command interpreter the editor is started through, and what it and the system need.
  for (const wchar_t* name : {L"COMSPEC", L"PATHEXT", L"SystemDrive", L"SystemRoot", L"windir"})
    if (const std::optional<std::string> value = environment_value(name))
      env[narrow(name)] = *value;
  return env;
}

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("replypad-test-" + std::to_string(random() % 1000000000u));
    // Fails when the name is taken, so that two tests never share a directory.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace replypad::testing
