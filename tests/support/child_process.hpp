// Runs the built program as a child process, the way the log viewer does, for end-to-end tests.
// One header; child_process_posix.cpp and child_process_win32.cpp start the child.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/platform_paths.hpp"

namespace replypad::testing {

struct ChildOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::filesystem::path directory;
  std::map<std::string, std::string> environment;  // the whole environment of the child
  std::string stdin_bytes;
#ifndef _WIN32
  std::optional<std::uint64_t> file_size_limit;  // RLIMIT_FSIZE, in bytes
  std::optional<uid_t> run_as;                   // a user to become first (the tests may be root)
  unsigned short rows = 0, columns = 0;          // the pseudo-terminal's size; 0: not set
#endif
};

struct ChildResult {
  int exit_status = -1;  // -1 when it did not exit normally
  int signal = 0;        // POSIX: the signal that ended it
  bool timed_out = false;  // killed after the deadline
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Runs the child to its end with pipes for all three standard streams.
ChildResult run_child(const ChildOptions& options);

#ifdef _WIN32
// A child with pipes, as run_child starts it, that the test may end at any moment.
class StartedChild {
 public:
  explicit StartedChild(const ChildOptions& options);
  ~StartedChild();  // ends the child if it is still running
  StartedChild(const StartedChild&) = delete;
  StartedChild& operator=(const StartedChild&) = delete;

  // TerminateProcess, as the task manager or a power cut ends a program: nothing of it runs
  // any more. Returns once the child has gone.
  void terminate();
  // Waits for the child's end, reading its output; it is killed after the deadline.
  ChildResult wait();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
#endif

#ifndef _WIN32
// The child on a pseudo-terminal, for what only a terminal shows (raw keys, Ctrl-C).
class TerminalChild {
 public:
  explicit TerminalChild(const ChildOptions& options);
  ~TerminalChild();
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  // Reads the child's output until it contains `text` or the child ends; returns all read so far.
  std::string read_until(const std::string& text);
  void send(const std::string& bytes);
  // Gives the window a new size, as a terminal emulator does (the child gets SIGWINCH).
  void resize(unsigned short rows, unsigned short columns);
  // Waits for the child's end; its output includes all it wrote up to then.
  ChildResult wait();
  int master() const { return master_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_more();  // false once the child has closed the terminal

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};
#endif

// The environment for the program: a PATH of `bin_dirs` then the system's, and what else the
// platform's programs need (POSIX: a fixed time zone and locale; Windows: COMSPEC, SystemRoot).
std::map<std::string, std::string> base_environment(const std::vector<std::string>& bin_dirs);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace replypad::testing
