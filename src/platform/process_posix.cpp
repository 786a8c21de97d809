// The user's command line through /bin/sh, waited for.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.hpp"

namespace replypad {

namespace {

class SystemProcessRunner : public ProcessRunner {
 public:
  void run_command_line(const std::string& command_line) override {
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
      // The editor starts with the signal settings a shell would give it.
      for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execl("/bin/sh", "sh", "-c", command_line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ctrl-C while the editor runs is the editor's to handle, as with system(3).
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
  }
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
