// In-memory stand-ins for the platform services, for the tests of the logic above them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "platform/text_out.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"

namespace replypad::testing {

// A failure as the operating system would word it.
inline Error system_error(const char* words, ErrorKind kind = ErrorKind::failed) {
  return {kind, msg::system(words)};
}

// Keys are given as key presses; by default it is a pipe (not a terminal). Texts and sequences
// land in `output` as bytes.
class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(std::string keys = {}) { set_keys(keys); }
  // One byte a key press, replacing any not read yet.
  void set_keys(const std::string& keys) {
    presses.clear();
    for (char key : keys) presses.push_back({KeyRead::Kind::key, std::string(1, key)});
  }
  const TerminalTraits& traits() const override { return fake_traits; }
  void write(std::string_view bytes) override {
    output.append(bytes);
    ++writes;
  }
  void write_text(std::string_view cp932) override { write(cp932); }
  std::optional<std::string> text_bytes(std::string_view cp932) override {
    return std::string(cp932);
  }
  KeyRead read_key(KeyEncoding encoding) override {
    read_with.push_back({encoding, exit_sequence, writes});
    if (presses.empty()) return {KeyRead::Kind::key, std::string(1, kKeyEscape)};
    KeyRead next = presses.front();
    presses.pop_front();
    if (next.kind == KeyRead::Kind::resized) {
      rows = rows_after_resize;
      columns = columns_after_resize;
    }
    return next;
  }
  int window_rows() override { return rows; }
  int window_columns() override { return columns; }
  void set_exit_sequence(std::string_view bytes) override { exit_sequence = bytes; }

  TerminalTraits fake_traits;
  std::deque<KeyRead> presses;
  int rows = 0;
  int rows_after_resize = 0;  // the window's height once a resize has been read
  int columns = 0;
  int columns_after_resize = 0;
  std::string output;
  int writes = 0;  // calls of write() and write_text()
  std::string exit_sequence;
  // How each key was read, and what a signal would have written meanwhile.
  struct Read {
    KeyEncoding encoding;
    std::string exit_sequence;
    int writes;  // writes made before this read
  };
  std::vector<Read> read_with;
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalDateTime at = {2026, 12, 20, 14, 7, 9}) : at_(at) {}
  LocalDateTime now() override { return at_; }
  void set(LocalDateTime at) { at_ = at; }

 private:
  LocalDateTime at_;
};

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> values;
};

class FakeProcessRunner : public ProcessRunner {
 public:
  Result<int> run_command_line(const std::string& command_line) override {
    commands.push_back(command_line);
    if (!started) return Error::failure(msg::system("No such file or directory"));
    if (while_running) while_running();
    return status;
  }
  std::vector<std::string> commands;
  bool started = true;                  // false: as if the command interpreter could not be started
  int status = 0;                       // the exit status the command ends with
  std::function<void()> while_running;  // what the command does: an editor's changes
};

// Files by full path. Writes to a PAD file can be made to fail after a number of bytes.
class FakeFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string& path) override;
  Result<std::unique_ptr<ByteSource>> open_regular_file(const std::string& path) override {
    return open_for_reading(path);
  }
  Result<std::string> canonical_path(const std::string& path) override {
    const auto alias = aliases.find(path);
    return alias == aliases.end() ? path : alias->second;
  }
  std::string find_executable(const std::string& name,
                              const std::vector<std::string>& directories) override {
    for (const std::string& directory : directories) {
      const std::string path = directory_prefix(directory) + name;
      if (executables.count(path)) return path;
    }
    return {};
  }
  Result<std::string> read_private_file(const std::string& path, std::size_t max_bytes,
                                        const std::string& owner_of) override;
  Result<std::unique_ptr<RandomAccessFile>> create_private_file(const std::string& path) override;
  void lift_file_size_limit() override { ++size_limit_lifts; }
  Result<OpenedPad> open_pad(const std::string& path, PadOpen how) override;
  Result<PathKind> path_kind(const std::string& path) override;
  Status check_read_write(const std::string& path) override {
    if (read_only.count(path)) return system_error("Permission denied", ErrorKind::denied);
    return {};
  }
  Status create_file(const std::string& path, std::string_view bytes) override;
  Status sync_directory_of(const std::string&) override { return {}; }
  std::string find_ignoring_case(const std::string& path) override;
  bool same_file(const std::string& first, const std::string& second) override {
    return first == second && files.count(first) != 0;
  }
  Status remove_file(const std::string& path) override {
    if (!pad_locked) removed_unlocked = true;
    files.erase(path);
    return {};
  }

  std::map<std::string, std::string> files;
  std::vector<std::pair<std::uint64_t, std::size_t>> pad_writes;  // offset and size of each write
  int case_searches = 0;  // calls of find_ignoring_case(): directory listings on a real system
  std::optional<std::uint64_t> write_budget;  // bytes the PAD file may still take; then "disk full"
  bool fail_sync = false;
  bool journal_denied = false;       // a new file cannot be made, as in a read-only directory
  std::set<std::string> read_only;   // files that cannot be opened for writing
  std::set<std::string> unreadable;  // files that are there but cannot be opened for reading
  // Files read_private_file refuses, with the reason it gives.
  std::map<std::string, Message> untrusted;
  std::map<std::string, std::string> aliases;  // other names of a file, to its canonical path
  std::set<std::string> executables;           // the programs find_executable finds, by path
  int size_limit_lifts = 0;
  bool pad_locked = false;  // true while a PadFile holds the lock
  // A file removed after its lock went: a run waiting for the lock could have appended to it.
  bool removed_unlocked = false;
};

// A Run over fakes, for the steps that take the run context.
struct FakeRun {
  FakeTerminal terminal;
  FakeFileSystem files;
  FakeClock clock;
  FakeEnvironment environment;
  FakeProcessRunner processes;
  StringOut errors;
  Services services{terminal, files, clock, environment, processes, errors};
  Run run{services};
};

}  // namespace replypad::testing
