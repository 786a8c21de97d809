// Stands in for the POSIX file calls of a real run: makes each call and keeps, in order, what it
// changed on disk (names made and removed, bytes written, lengths cut, flushes), so that a test
// can build the states a crash could have left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_calls.hpp"

namespace replypad::testing {

// One call that changed the disk, or made earlier changes durable.
struct DiskChange {
  enum class Kind {
    opened,            // an existing file met for the first time: no change, it names `file`
    created,           // `path` made as a new, empty `file` with `mode`
    written,           // `bytes` written into `file` at `offset`
    truncated,         // `file` cut (or grown) to `offset` bytes
    removed,           // the name `path` removed
    synced,            // fsync of `file`
    synced_directory,  // fsync of the directory `path`
  };
  Kind kind = Kind::opened;
  int file = -1;  // files are numbered as the run first meets them, by inode
  std::filesystem::path path{};
  std::uint64_t offset = 0;
  std::string bytes{};
  mode_t mode = 0;

  // "pwrite reply.pad at 4096, 1048576 bytes", for a failure report.
  std::string describe() const;
};

class RecordingCalls {
 public:
  // Takes the place of the calls in force (the real ones, or a FaultyCalls' that then still fail
  // as it was told) until the object goes, and keeps the changes below `directory`. One at a time.
  explicit RecordingCalls(const std::filesystem::path& directory);
  ~RecordingCalls();
  RecordingCalls(const RecordingCalls&) = delete;
  RecordingCalls& operator=(const RecordingCalls&) = delete;

  const std::vector<DiskChange>& changes() const { return changes_; }

  // For the stand-ins.
  const PosixCalls& inner() const { return inner_; }
  void after_open(const char* path, int flags, mode_t mode, bool existed, int fd);
  void after_pwrite(int fd, const void* bytes, std::size_t count, off_t offset);
  void after_ftruncate(int fd, off_t length);
  void after_fsync(int fd);
  void after_unlink(const std::filesystem::path& path);
  void before_close(int fd) { open_.erase(fd); }
  const std::filesystem::path& name_of(int file) const {
    return names_[static_cast<std::size_t>(file)];
  }
  // `path` made absolute and its directory resolved; empty when it lies outside the directory.
  std::filesystem::path inside(const char* path) const;

 private:
  struct Open {
    int file = -1;               // -1: a directory
    std::filesystem::path path;  // for a directory
  };
  PosixCalls inner_;
  std::filesystem::path directory_;
  std::vector<DiskChange> changes_;
  std::map<std::pair<dev_t, ino_t>, int> files_;  // the files met that still have their name
  std::vector<std::filesystem::path> names_;      // each file's name when first met
  std::map<int, Open> open_;                      // descriptors of files below the directory
};

}  // namespace replypad::testing
