// The recording stand-ins: each makes the call through the table that was in force, then notes
// what it changed. Their own looks at the disk go to the real calls, so that a FaultyCalls
// beneath them counts only the run's calls.
#include "support/recording_calls_posix.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

namespace replypad::testing {

namespace {

namespace fs = std::filesystem;

RecordingCalls* g_recorder = nullptr;

const PosixCalls& real() { return real_posix_calls(); }

// The stand-ins keep errno as the call left it for the caller.
class KeptErrno {
 public:
  KeptErrno() : errno_(errno) {}
  ~KeptErrno() { errno = errno_; }
  KeptErrno(const KeptErrno&) = delete;
  KeptErrno& operator=(const KeptErrno&) = delete;

 private:
  int errno_;
};

// Starts from a copy of `inner`, so calls not replaced here go straight to it.
PosixCalls recording_calls(const PosixCalls& inner) {
  PosixCalls calls = inner;
  calls.open = [](const char* path, int flags, mode_t mode) {
    // Without O_CREAT an open can succeed only on something that is already there.
    bool existed = true;
    if ((flags & O_CREAT) != 0) {
      const KeptErrno kept;
      struct stat info {};
      // Asked before the open, since afterwards the name exists either way.
      existed = real().lstat(path, &info) == 0;
    }
    const int fd = g_recorder->inner().open(path, flags, mode);
    if (fd >= 0) {
      const KeptErrno kept;
      g_recorder->after_open(path, flags, mode, existed, fd);
    }
    return fd;
  };
  calls.pwrite = [](int fd, const void* bytes, std::size_t count, off_t offset) {
    const ssize_t n = g_recorder->inner().pwrite(fd, bytes, count, offset);
    // A short write is kept as what reached the file: 3 bytes of 8 asked for are noted as 3.
    if (n > 0) {
      const KeptErrno kept;
      g_recorder->after_pwrite(fd, bytes, static_cast<std::size_t>(n), offset);
    }
    return n;
  };
  calls.ftruncate = [](int fd, off_t length) {
    const int result = g_recorder->inner().ftruncate(fd, length);
    if (result == 0) g_recorder->after_ftruncate(fd, length);
    return result;
  };
  calls.fsync = [](int fd) {
    const int result = g_recorder->inner().fsync(fd);
    if (result == 0) g_recorder->after_fsync(fd);
    return result;
  };
  calls.unlink = [](const char* path) {
    fs::path where;
    {
      const KeptErrno kept;
      where = g_recorder->inside(path);
    }
    const int result = g_recorder->inner().unlink(path);
    if (result == 0 && !where.empty()) {
      const KeptErrno kept;
      g_recorder->after_unlink(where);
    }
    return result;
  };
  calls.close = [](int fd) {
    // Forgotten before the close, because the system may hand the same number to the next open.
    g_recorder->before_close(fd);
    return g_recorder->inner().close(fd);
  };
  return calls;
}

const char* kind_name(DiskChange::Kind kind) {
  switch (kind) {
    case DiskChange::Kind::opened:
      return "open";
    case DiskChange::Kind::created:
      return "create";
    case DiskChange::Kind::written:
      return "pwrite";
    case DiskChange::Kind::truncated:
      return "ftruncate";
    case DiskChange::Kind::removed:
      return "unlink";
    case DiskChange::Kind::synced:
      return "fsync";
    case DiskChange::Kind::synced_directory:
      return "fsync directory";
  }
  return "?";
}

}  // namespace

std::string DiskChange::describe() const {
  std::string text = std::string(kind_name(kind)) + " " + path.filename().string();
  if (kind == Kind::written)
    text += " at " + std::to_string(offset) + ", " + std::to_string(bytes.size()) + " bytes";
  // For a cut, `offset` holds the new length.
  if (kind == Kind::truncated) text += " to " + std::to_string(offset);
  return text;
}

// The directory must exist, since canonical() throws otherwise. A second recorder throws before
// touching either global, so the first stays in force.
RecordingCalls::RecordingCalls(const fs::path& directory)
    : inner_(posix_calls()), directory_(fs::canonical(directory)) {
  if (g_recorder != nullptr) throw std::logic_error("RecordingCalls already in place");
  g_recorder = this;
  posix_calls() = recording_calls(inner_);
}

// Puts back the table saved at construction, so objects that replace the calls must go in reverse
// order of their making.
RecordingCalls::~RecordingCalls() {
  posix_calls() = inner_;
  g_recorder = nullptr;
}

// Resolves only the parent and keeps the last name as given, so a symbolic link stands for itself,
// as it does for unlink.
fs::path RecordingCalls::inside(const char* path) const {
  std::error_code failed;
  fs::path where = fs::absolute(path, failed).lexically_normal();
  if (failed) return {};
  if (!where.has_filename()) where = where.parent_path();  // "dir/"
  const fs::path directory = fs::weakly_canonical(where.parent_path(), failed);
  if (failed) return {};
  where = directory / where.filename();
  if (where == directory_) return where;
  // Compared by whole components: against /tmp/t, /tmp/t2/a becomes "../t2/a" and is outside,
  // though the strings share a prefix.
  const fs::path below = where.lexically_relative(directory_);
  if (below.empty() || *below.begin() == "..") return {};
  return where;
}

void RecordingCalls::after_open(const char* path, int flags, mode_t mode, bool existed, int fd) {
  const fs::path where = inside(path);
  if (where.empty()) return;
  struct stat info {};
  if (real().fstat(fd, &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    open_[fd] = {-1, where};
    return;
  }
  // Device and inode identify the file, so opening it again, or by another hard link, finds the
  // same number.
  const auto key = std::make_pair(info.st_dev, info.st_ino);
  auto known = files_.find(key);
  if (known == files_.end()) {
    // The number is also the index into `names_`, which never shrinks, so numbers are not reused
    // after a removal.
    const int number = static_cast<int>(names_.size());
    known = files_.emplace(key, number).first;
    names_.push_back(where);
    DiskChange change{existed ? DiskChange::Kind::opened : DiskChange::Kind::created, number,
                      where};
    change.mode = mode;
    changes_.push_back(std::move(change));
  }
  // O_TRUNC empties the file with no ftruncate call to record, so the cut is noted here. A file
  // just created is already empty.
  if (existed && (flags & O_TRUNC) != 0)
    changes_.push_back({DiskChange::Kind::truncated, known->second, name_of(known->second), 0});
  open_[fd] = {known->second, where};
}

void RecordingCalls::after_pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  const auto open = open_.find(fd);
  // Skips descriptors opened outside the directory or before the recorder was in place, and
  // directories.
  if (open == open_.end() || open->second.file < 0) return;
  const int file = open->second.file;
  changes_.push_back({DiskChange::Kind::written, file, name_of(file),
                      static_cast<std::uint64_t>(offset),
                      std::string(static_cast<const char*>(bytes), count)});
}

void RecordingCalls::after_ftruncate(int fd, off_t length) {
  const auto open = open_.find(fd);
  if (open == open_.end() || open->second.file < 0) return;
  const int file = open->second.file;
  changes_.push_back(
      {DiskChange::Kind::truncated, file, name_of(file), static_cast<std::uint64_t>(length)});
}

void RecordingCalls::after_fsync(int fd) {
  const auto open = open_.find(fd);
  if (open == open_.end()) return;
  if (open->second.file < 0) {
    changes_.push_back({DiskChange::Kind::synced_directory, -1, open->second.path});
  } else {
    const int file = open->second.file;
    changes_.push_back({DiskChange::Kind::synced, file, name_of(file)});
  }
}

void RecordingCalls::after_unlink(const fs::path& path) {
  // Its inode may be given to a file made later, which must not be taken for this one.
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    // Only the inode entry goes; `names_` and `open_` stay, so writes through a descriptor still
    // open keep their file number. If the same name is made again, it counts as a new file.
    if (name_of(it->second) == path) {
      files_.erase(it);
      break;
    }
  }
  changes_.push_back({DiskChange::Kind::removed, -1, path});
}

}  // namespace replypad::testing
