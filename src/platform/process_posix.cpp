// The user's command line through /bin/sh, waited for.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system.hpp"
#include "platform/text_encoding.hpp"

namespace replypad {

namespace {

constexpr const char* kShell = "/bin/sh";

class SystemProcessRunner : public ProcessRunner {
 public:
  Result<int> run_command_line(const std::string& command_line) override {
    // A close-on-exec pipe tells a shell that could not be started from a command that ended
    // with 127: only a failed exec writes to it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return from_errno(errno);
    const pid_t child = ::fork();
    if (child < 0) {
      const int error = errno;
      ::close(report[0]);
      ::close(report[1]);
      return from_errno(error);
    }
    if (child == 0) {
      ::close(report[0]);
      // The editor starts with the signal settings a shell would give it.
      for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      // With the key piped in the editor would read the pipe: it reads the user's terminal.
      if (::isatty(STDIN_FILENO) != 1) {
        const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        if (tty > STDIN_FILENO) {
          ::dup2(tty, STDIN_FILENO);
          ::close(tty);
        }
      }
      ::execl(kShell, "sh", "-c", command_line.c_str(), static_cast<char*>(nullptr));
      const int error = errno;
      [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::close(report[1]);
    // Ctrl-C while the editor runs is the editor's to handle, as with system(3).
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    int exec_error = 0;
    ssize_t got = 0;
    do {
      got = ::read(report[0], &exec_error, sizeof exec_error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (got == static_cast<ssize_t>(sizeof exec_error))
      return Error::failure(msg::cannot_start(kShell, msg::system(error_words(exec_error))));
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }

 private:
  static Error from_errno(int error) { return Error::failure(msg::system(error_words(error))); }
};

}  // namespace

std::string quote_argument(std::string_view argument) {
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

std::unique_ptr<ProcessRunner> make_system_process_runner(Environment&) {
  // /bin/sh is the interpreter, whatever the environment says.
  return std::make_unique<SystemProcessRunner>();
}

}  // namespace replypad
