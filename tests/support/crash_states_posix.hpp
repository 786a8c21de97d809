// The states a run's files could be left in when the machine stops at any moment of it, built
// from the run's recorded changes the way ext4 in its ordered mode keeps them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/recording_calls_posix.hpp"

namespace replypad::testing {

struct DiskFile {
  std::string bytes;
  mode_t mode = 0644;
  bool operator==(const DiskFile&) const = default;
};

// The files of one directory by name.
using DiskFiles = std::map<std::string, DiskFile>;

// The files of `directory` (regular files only, not below).
DiskFiles files_of(const std::filesystem::path& directory);

// Writes `files` into `directory` with their modes, which must hold none of them yet.
void write_disk_files(const std::filesystem::path& directory, const DiskFiles& files);

struct CrashState {
  std::size_t changes = 0;  // how many of the recorded changes were made before the stop
  std::string how;          // what became of those not yet made durable
  DiskFiles files;
};

// Counts of what crash_states built.
struct CrashStateCounts {
  std::size_t combinations = 0;  // prefixes times the fates of what was not durable
  std::size_t distinct = 0;      // of those, states unlike every earlier one: given to `each`
};

// Calls `each` once for every distinct state that a stop after any prefix of `changes` (made in
// `directory`, which held `before`) could leave. A write is durable once its file is synced
// after it, a name made or removed once its directory is; what is not yet durable is lost or kept
// (every write on its own, each one also torn where the file's 4 KiB pages begin), each name made
// or removed lost or kept.
CrashStateCounts crash_states(const DiskFiles& before, const std::vector<DiskChange>& changes,
                              const std::filesystem::path& directory,
                              const std::function<void(const CrashState&)>& each);

// The files as the run left them when everything it did was kept.
DiskFiles files_after(const DiskFiles& before, const std::vector<DiskChange>& changes,
                      const std::filesystem::path& directory);

}  // namespace replypad::testing
