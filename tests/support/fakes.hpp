// In-memory stand-ins for the platform services, for the tests of the logic above them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/context.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"

namespace replypad::testing {

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(std::string keys = {}) : keys_(std::move(keys)) {}
  // The keys still to come, replacing any not read yet.
  void set_keys(std::string keys) {
    keys_ = std::move(keys);
    next_ = 0;
  }
  void write(std::string_view bytes) override { output.append(bytes); }
  int read_key() override {
    if (next_ >= keys_.size()) return kKeyEscape;
    return static_cast<unsigned char>(keys_[next_++]);
  }
  std::string output;

 private:
  std::string keys_;
  std::size_t next_ = 0;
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
  void run_command_line(const std::string& command_line) override {
    commands.push_back(command_line);
  }
  std::vector<std::string> commands;
};

// Files by full path. Writes to a PAD file can be made to fail after a number of bytes.
class FakeFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> open_for_reading(const std::string& path, IoStatus& status) override;
  OpenedPad open_pad(const std::string& path) override;
  std::string find_ignoring_case(const std::string& path) override;
  bool same_file(const std::string& first, const std::string& second) override {
    return first == second && files.count(first) != 0;
  }
  IoStatus remove_file(const std::string& path) override {
    if (!pad_locked) removed_unlocked = true;
    files.erase(path);
    return {};
  }

  std::map<std::string, std::string> files;
  std::optional<std::uint64_t> write_budget;  // bytes the PAD file may still take; then "disk full"
  bool fail_sync = false;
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
  Services services{terminal, files, clock, environment, processes};
  Run run{services};
};

}  // namespace replypad::testing
