// File services: sequential reading, the PAD file's random access with its lock, and name lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io_result.hpp"

namespace replypad {

// A file read from start to end. read() returns the number of bytes read, 0 at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* buffer, std::size_t capacity, IoStatus& status) = 0;
};

// An open PAD file under an exclusive lock; the lock goes with the object.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual IoStatus size(std::uint64_t& bytes) = 0;
  virtual IoStatus read_at(std::uint64_t offset, char* buffer, std::size_t count) = 0;
  // Writes all of `bytes` at `offset` or fails.
  virtual IoStatus write_at(std::uint64_t offset, std::string_view bytes) = 0;
  virtual IoStatus truncate(std::uint64_t bytes) = 0;
  virtual IoStatus sync() = 0;
  virtual IoStatus close() = 0;
  // What tells this file from every other one while it exists (device and inode).
  virtual std::string identity() = 0;
};

enum class PadOpen {
  create,    // create the file when it does not exist
  existing,  // only an existing file
};

enum class PathKind { missing, regular, directory, other };

enum class Created { no, yes };

struct OpenedPad {
  std::unique_ptr<RandomAccessFile> file;  // null when the open failed
  Created created = Created::no;
  IoStatus status;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing regular file for reading; null (with the reason) when that fails.
  virtual std::unique_ptr<ByteSource> open_for_reading(const std::string& path,
                                                       IoStatus& status) = 0;
  // Opens an existing regular file for reading and writing, or creates it when it does not
  // exist and `how` allows; never truncates, never waits for a device or a pipe. Waits for and
  // holds an exclusive lock until the file is closed. The file returned is the one the path
  // names once the lock is held (a racing run may have removed it).
  virtual OpenedPad open_pad(const std::string& path, PadOpen how) = 0;
  // What `path` names; `status` says why when it cannot be told.
  virtual PathKind path_kind(const std::string& path, IoStatus& status) = 0;
  // Creates a new file holding `bytes` and flushes it to disk; fails when the name exists.
  virtual IoStatus create_file(const std::string& path, std::string_view bytes) = 0;
  // Flushes to disk the creation and removal of names in the directory that holds `path`.
  virtual IoStatus sync_directory_of(const std::string& path) = 0;
  // The path of a directory entry whose name matches the last component of `path` without
  // regard to letter case, when the exact name does not exist. Empty when there is none.
  virtual std::string find_ignoring_case(const std::string& path) = 0;
  // Removes a file: a PAD file that this run created and takes back, or a journal.
  virtual IoStatus remove_file(const std::string& path) = 0;
  // True when both paths name one existing file (links and other spellings included).
  virtual bool same_file(const std::string& first, const std::string& second) = 0;
};

// Opens `path`, or failing that the same name in another letter case; sets `opened_path`.
std::unique_ptr<ByteSource> open_any_case(FileSystem& files, const std::string& path,
                                          std::string* opened_path = nullptr);

}  // namespace replypad
