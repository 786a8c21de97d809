// File services: sequential reading, the PAD file's random access with its lock, and name lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/result.hpp"

namespace replypad {

// A file read from start to end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The number of bytes read into `buffer`, 0 at the end of the file.
  virtual Result<std::size_t> read(char* buffer, std::size_t capacity) = 0;
  // A regular file's size when it was opened, so that a small file is read in one call with no
  // second one for its end; none where it is not known (a pipe, a device).
  virtual std::optional<std::uint64_t> size_at_open() const { return std::nullopt; }
  // Passes over the next `count` bytes, as reading them would; a file seeks.
  virtual Status skip(std::uint64_t count);
};

// What tells whether a file has changed between two looks at it: which file, its size, and when
// it was last written.
struct FileStamp {
  std::string file;
  std::uint64_t size = 0;
  std::int64_t written_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// An open PAD file under an exclusive lock; the lock goes with the object.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual Result<std::uint64_t> size() = 0;
  virtual Status read_at(std::uint64_t offset, char* buffer, std::size_t count) = 0;
  // Writes all of `bytes` at `offset` or fails.
  virtual Status write_at(std::uint64_t offset, std::string_view bytes) = 0;
  virtual Status truncate(std::uint64_t bytes) = 0;
  virtual Status sync() = 0;
  virtual Status close() = 0;
  // What tells this file from every other one, also from a later file that takes its place (on
  // POSIX its file system, inode and birth time; on Windows its volume, file index and creation
  // time).
  virtual std::string identity() = 0;
};

enum class PadOpen {
  create,    // create the file when it does not exist
  existing,  // only an existing file
};

enum class PathKind { missing, regular, directory, other };

enum class Created { no, yes };

struct OpenedPad {
  std::unique_ptr<RandomAccessFile> file;
  Created created = Created::no;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading (the article may be a pipe).
  virtual Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string& path) = 0;
  // Opens an existing regular file for reading, a control file: a FIFO or a device is refused at
  // once, never waited for.
  virtual Result<std::unique_ptr<ByteSource>> open_regular_file(const std::string& path) = 0;
  // The file's path with every link, "." and ".." resolved; for a file that does not exist
  // yet, its directory's resolved path and its name.
  virtual Result<std::string> canonical_path(const std::string& path) = 0;
  // The path of the program `name` in the first of `directories` that holds one the user may
  // run, as the shell finds a command; on Windows also `name` with .com, .exe, .bat or .cmd
  // added, as cmd tries them. Empty when none holds it.
  virtual std::string find_executable(const std::string& name,
                                      const std::vector<std::string>& directories) = 0;
  // Reads a file only when this user's own run could have written it: opened without following
  // a link and without waiting, a regular file of one name, owned by the running user and by the
  // owner of `owner_of` (when that names a file), writable by nobody else, and at most
  // `max_bytes` long. A missing file is ErrorKind::missing; another refusal says why.
  virtual Result<std::string> read_private_file(const std::string& path, std::size_t max_bytes,
                                                const std::string& owner_of) = 0;
  // Creates a new file that only the running user may read and write, never through a link.
  virtual Result<std::unique_ptr<RandomAccessFile>> create_private_file(
      const std::string& path) = 0;
  // Lets the run's own writes reach what the file system allows: a soft file-size limit below
  // the hard one is raised, so that a rollback can always put back what the run wrote.
  virtual void lift_file_size_limit() = 0;
  // Opens an existing regular file for reading and writing, or creates it when it does not
  // exist and `how` allows; never truncates, never waits for a device or a pipe. Waits for and
  // holds an exclusive lock until the file is closed. The file returned is the one the path
  // names once the lock is held (a racing run may have removed it).
  virtual Result<OpenedPad> open_pad(const std::string& path, PadOpen how) = 0;
  // What `path` names.
  virtual Result<PathKind> path_kind(const std::string& path) = 0;
  // That `path` could be opened for reading and writing now, or created in its directory when
  // it does not exist; nothing is created or changed. A read-only file, one that another program
  // holds without sharing, a symbolic link to nothing, or a missing or read-only directory is an
  // error.
  virtual Status check_read_write(const std::string& path) = 0;
  // Whether a file could be made at `path`, known to name none: its directory's permissions.
  virtual Status check_can_create(const std::string& path) { return check_read_write(path); }
  // Creates a new file holding `bytes`, private to the user, and flushes it to disk; fails when
  // the name exists.
  virtual Status create_file(const std::string& path, std::string_view bytes) = 0;
  // Flushes to disk the creation and removal of names in the directory that holds `path`.
  virtual Status sync_directory_of(const std::string& path) = 0;
  // The path of a directory entry whose name matches the last component of `path` without
  // regard to letter case, when the exact name does not exist. Empty when there is none.
  virtual std::string find_ignoring_case(const std::string& path) = 0;
  // Removes a file: a PAD file that this run created and takes back, or a journal.
  virtual Status remove_file(const std::string& path) = 0;
  // True when both paths name one existing file (links and other spellings included).
  virtual bool same_file(const std::string& first, const std::string& second) = 0;
  // The stamp of the file `path` names; none where it cannot be told, so that a caller takes
  // the file as changed.
  virtual std::optional<FileStamp> stamp(const std::string& path) {
    (void)path;
    return std::nullopt;
  }
};

// A file found by `path`, or failing that by the same name in another letter case, and the path
// it was opened by.
struct FoundFile {
  std::unique_ptr<ByteSource> source;
  std::string path;
};

// Opens `path`, a control file, for reading; no source when no file is there (a directory on the
// way that cannot be searched hides none). A file that is there but cannot be read, or that is no
// regular file (a FIFO, a device), is an error.
Result<FoundFile> open_if_there(FileSystem& files, const std::string& path);

// The same, and failing that the same name in another letter case.
Result<FoundFile> open_any_case(FileSystem& files, const std::string& path);

}  // namespace replypad
