// Child processes on POSIX with pipes or a pseudo-terminal, for the end-to-end tests.
#include "support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace replypad::testing {

namespace fs = std::filesystem;

namespace {

// Everything the child needs, built before fork: in a parent with threads, another thread may
// hold the allocator's lock at the fork, and the child may then only make system calls.
class PreparedExec {
 public:
  explicit PreparedExec(const ChildOptions& options) : options_(options) {
    for (const auto& [name, value] : options.environment) env_text_.push_back(name + "=" + value);
    for (auto& e : env_text_) env_.push_back(e.data());
    env_.push_back(nullptr);
    for (const auto& a : options.argv) argv_.push_back(const_cast<char*>(a.c_str()));
    argv_.push_back(nullptr);
  }

  [[noreturn]] void exec() const {
    if (::chdir(options_.directory.c_str()) != 0) ::_exit(126);
    if (options_.run_as && (::setgid(*options_.run_as) != 0 || ::setuid(*options_.run_as) != 0))
      ::_exit(125);
    if (options_.file_size_limit) {
      const rlimit limit{*options_.file_size_limit, *options_.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(argv_[0], argv_.data(), env_.data());
    ::_exit(127);
  }

 private:
  const ChildOptions& options_;
  std::vector<std::string> env_text_;
  std::vector<char*> env_;
  std::vector<char*> argv_;
};

// A child that has not ended by then is killed: a hang fails its test, not the whole suite.
constexpr int kChildDeadlineMs = 60000;

ChildResult status_of(int status) {
  ChildResult result;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

void drain(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

ChildResult run_child(const ChildOptions& options) {
  const PreparedExec prepared(options);
  // Close-on-exec: a child started meanwhile by another thread must not keep these pipes open,
  // or this child's end of output would not be seen until that one ends too.
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // dup2 clears close-on-exec on the standard descriptors; the originals close at exec.
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    prepared.exec();
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The keys are few bytes: they fit the pipe, and closing it gives the end of input.
  ::signal(SIGPIPE, SIG_IGN);
  if (!options.stdin_bytes.empty()) [[maybe_unused]]
    auto n = ::write(in[1], options.stdin_bytes.data(), options.stdin_bytes.size());
  ::close(in[1]);

  std::string out_bytes, err_bytes;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_streams = 2;
  bool killed = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildDeadlineMs);
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? out_bytes : err_bytes).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  for (const pollfd& stream : fds)
    if (stream.fd >= 0) ::close(stream.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildResult result = status_of(status);
  result.timed_out = killed;
  result.stdout_bytes = std::move(out_bytes);
  result.stderr_bytes = std::move(err_bytes);
  return result;
}

TerminalChild::TerminalChild(const ChildOptions& options) {
  const PreparedExec prepared(options);
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;
  pid_ = ::forkpty(&master_, nullptr, nullptr, options.rows > 0 ? &size : nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) prepared.exec();
}

TerminalChild::~TerminalChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool TerminalChild::read_more() {
  pollfd pending{master_, POLLIN, 0};
  if (::poll(&pending, 1, 10000) <= 0) return false;  // a hung child fails the test, not the suite
  const std::size_t before = output_.size();
  drain(master_, output_);
  return output_.size() != before;  // nothing: the child has closed the terminal
}

std::string TerminalChild::read_until(const std::string& text) {
  while (output_.find(text) == std::string::npos && read_more()) {
  }
  return output_;
}

void TerminalChild::send(const std::string& bytes) {
  [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size());
}

void TerminalChild::resize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

ChildResult TerminalChild::wait() {
  while (read_more()) {
  }
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  ChildResult result = status_of(status);
  result.stdout_bytes = output_;
  return result;
}

std::map<std::string, std::string> base_environment(const std::vector<std::string>& bin_dirs) {
  std::string path;
  for (const auto& dir : bin_dirs) path += dir + kPathListSeparator;
  path += "/usr/local/bin:/usr/bin:/bin";
  std::map<std::string, std::string> env{{"PATH", path}, {"TZ", "UTC"}, {"LC_ALL", "C"}};
  // Sanitizer builds run the program with the same settings as the tests.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env[name] = value;
  return env;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "replypad-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace replypad::testing
