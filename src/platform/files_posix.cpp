// Files on POSIX systems: plain reads, and the PAD file under an flock(2) lock.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "platform/interrupts.hpp"
#include "platform/posix_calls.hpp"
#include "platform/system.hpp"
#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

const PosixCalls kRealCalls{
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .read = ::read,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .fstat = [](int fd, struct stat* info) { return ::fstat(fd, info); },
    .stat = [](const char* path, struct stat* info) { return ::stat(path, info); },
    .lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); },
    .faccessat = ::faccessat,
    .ftruncate = ::ftruncate,
    .lseek = ::lseek,
    .fsync = ::fsync,
    .flock = ::flock,
    .close = ::close,
    .unlink = ::unlink,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .poll = ::poll,
    .fstatfs = ::fstatfs,
    .statx = ::statx,
    .realpath = ::realpath,
};

Error from_errno(int error) {
  ErrorKind kind = ErrorKind::failed;
  if (error == EACCES || error == EPERM || error == EROFS) kind = ErrorKind::denied;
  if (error == ENOENT || error == ENOTDIR) kind = ErrorKind::missing;
  if (error == EEXIST) kind = ErrorKind::exists;
  return {kind, msg::system(error_words(error))};
}

Error interrupted() { return {ErrorKind::interrupted, msg::interrupted()}; }

constexpr bool call_failed(long result) { return result < 0; }
template <typename T>
constexpr bool call_failed(T* result) {
  return result == nullptr;
}

// A call that a signal cut short before it did anything is made again. A signal that ends the
// run has been noted by then, and the caller sees it at its next check.
template <typename Call>
auto retrying(Call call) {
  for (;;) {
    const auto result = call();
    if (!call_failed(result) || errno != EINTR) return result;
  }
}

int stat_path(const std::string& path, struct stat& info) {
  return retrying([&] { return posix_calls().stat(path.c_str(), &info); });
}

int lstat_path(const std::string& path, struct stat& info) {
  return retrying([&] { return posix_calls().lstat(path.c_str(), &info); });
}

int stat_fd(int fd, struct stat& info) {
  return retrying([&] { return posix_calls().fstat(fd, &info); });
}

int open_path(const char* path, int flags, mode_t mode = 0) {
  return retrying([&] { return posix_calls().open(path, flags, mode); });
}

// Not made again after EINTR: the descriptor is gone whatever close(2) reports.
int close_fd(int fd) { return posix_calls().close(fd); }

// How long a wait for input lasts before it looks again for a noted interrupt.
constexpr int kInterruptCheckMs = 200;

class FdSource : public ByteSource {
 public:
  // `waits`: a pipe or a device may keep a read waiting; a regular file never does.
  FdSource(int fd, bool waits, std::optional<std::uint64_t> size = std::nullopt)
      : fd_(fd), waits_(waits), size_(size) {}
  ~FdSource() override { close_fd(fd_); }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  Result<std::size_t> read(char* buffer, std::size_t capacity) override {
    for (;;) {
      // A pipe that sends nothing must not keep a noted interrupt waiting.
      if (caught_interrupt()) return interrupted();
      if (waits_) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = posix_calls().poll(&ready, 1, kInterruptCheckMs);
        if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
      }
      // Any other failure of the wait is left for the read to tell.
      const ssize_t n = posix_calls().read(fd_, buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      return from_errno(errno);
    }
  }

  std::optional<std::uint64_t> size_at_open() const override { return size_; }

  Status skip(std::uint64_t count) override {
    if (waits_) return ByteSource::skip(count);
    if (posix_calls().lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0) return from_errno(errno);
    return {};
  }

 private:
  int fd_;
  bool waits_;
  std::optional<std::uint64_t> size_;
};

// Writes at least this long are large parts of a long template.
constexpr std::size_t kWritebackFrom = 256 * 1024;

class FdPad : public RandomAccessFile {
 public:
  // `identity`: what identity() returns; only the PAD file needs one.
  explicit FdPad(int fd, std::string identity = {}) : fd_(fd), identity_(std::move(identity)) {}
  ~FdPad() override { (void)FdPad::close(); }
  FdPad(const FdPad&) = delete;
  FdPad& operator=(const FdPad&) = delete;

  Result<std::uint64_t> size() override {
    struct stat info {};
    if (stat_fd(fd_, info) != 0) return from_errno(errno);
    return static_cast<std::uint64_t>(info.st_size);
  }

  Status read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    while (count > 0) {
      const ssize_t n = posix_calls().pread(fd_, buffer, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return from_errno(errno);
      if (n == 0) return Error::failure(msg::unexpected_end_of_file());
      buffer += n;
      count -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    const std::uint64_t start = offset;
    const std::size_t size = bytes.size();
    while (!bytes.empty()) {
      const ssize_t n =
          posix_calls().pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR && !caught_interrupt()) continue;
      if (n < 0) return from_errno(errno);
      if (n == 0) return Error::failure(msg::nothing_written());
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // A long quote's pages start for the disk now, while the rest is read, so that the sync at
    // the commit waits only for the last of them. Only a hint: its failure changes nothing.
    if (size >= kWritebackFrom)
      ::sync_file_range(fd_, static_cast<off_t>(start), static_cast<off_t>(size),
                        SYNC_FILE_RANGE_WRITE);
#endif
    return {};
  }

  Status truncate(std::uint64_t bytes) override {
    while (posix_calls().ftruncate(fd_, static_cast<off_t>(bytes)) != 0)
      if (errno != EINTR) return from_errno(errno);
    return {};
  }

  Status sync() override {
    if (retrying([&] { return posix_calls().fsync(fd_); }) == 0) return {};
    // A directory or a file system that cannot be synced has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return {};
    return from_errno(errno);
  }

  std::string identity() override { return identity_; }

  Status close() override {
    if (fd_ < 0) return {};
    const int fd = fd_;
    fd_ = -1;
    if (close_fd(fd) != 0 && errno != EINTR) return from_errno(errno);
    return {};
  }

 private:
  int fd_;
  std::string identity_;
};

// What tells the file open as `fd` from every other, also from one that later takes its inode:
// its file system (the fsid, which a restart keeps, unlike the device number), its inode and its
// birth time where the file system keeps one.
Result<std::string> identity_of(int fd, const struct stat& held) {
  struct statfs system {};
  if (retrying([&] { return posix_calls().fstatfs(fd, &system); }) != 0) return from_errno(errno);
  int fsid[2];
  static_assert(sizeof fsid == sizeof system.f_fsid);
  std::memcpy(fsid, &system.f_fsid, sizeof fsid);
  char text[96];
  std::snprintf(text, sizeof text, "%08x%08x:%llu:", static_cast<unsigned>(fsid[0]),
                static_cast<unsigned>(fsid[1]), static_cast<unsigned long long>(held.st_ino));
  std::string identity = text;
  struct statx born {};
  if (retrying([&] { return posix_calls().statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &born); }) !=
      0) {
    // Only a system without the call stands for a file without a birth time: any other failure
    // would make a journal written now or read now look like another file's.
    if (errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return from_errno(errno);
    born.stx_mask = 0;
  }
  if ((born.stx_mask & STATX_BTIME) != 0) {
    std::snprintf(text, sizeof text, "%lld.%09u", static_cast<long long>(born.stx_btime.tv_sec),
                  born.stx_btime.tv_nsec);
    identity += text;
  } else {
    identity += "-";  // a file system without birth times
  }
  return identity;
}

// Opens the file for reading and writing; creates it only when it does not exist and `how`
// allows. O_NONBLOCK: a FIFO or a device opens at once, to be refused as no regular file.
Result<int> open_or_create(const std::string& path, PadOpen how, Created& created) {
  for (;;) {
    int fd = open_path(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) return fd;
    if (errno != ENOENT || how == PadOpen::existing) return from_errno(errno);
    // O_EXCL: a file that a racing run has just created is opened, never truncated.
    fd = open_path(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = Created::yes;
      return fd;
    }
    if (errno != EEXIST) return from_errno(errno);
    // The name is there, yet opening it finds nothing: a link to a file that does not exist,
    // which O_EXCL never creates through. Trying again would never end.
    struct stat named {};
    if (lstat_path(path, named) == 0 && S_ISLNK(named.st_mode))
      return Error::failure(msg::link_to_nothing());
  }
}

// A PAD file that open_pad created and then could not hand over goes again, so that a failed
// run leaves no file where there was none. Only under the lock and only while it is empty and
// still named by `path`: a racing run may have opened it meanwhile and filled it.
void remove_unused(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  if (retrying([&] { return posix_calls().flock(fd, LOCK_EX | LOCK_NB); }) != 0) return;
  if (stat_fd(fd, held) != 0 || held.st_size != 0) return;
  if (stat_path(path, named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
    return;
  retrying([&] { return posix_calls().unlink(path.c_str()); });
}

class SystemFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string& path) override {
    const int fd = open_path(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    struct stat info {};
    if (stat_fd(fd, info) != 0 || S_ISDIR(info.st_mode)) {
      const Error error = S_ISDIR(info.st_mode) ? from_errno(EISDIR) : from_errno(errno);
      close_fd(fd);
      return error;
    }
    if (!S_ISREG(info.st_mode))
      return std::unique_ptr<ByteSource>(std::make_unique<FdSource>(fd, true));
    return std::unique_ptr<ByteSource>(
        std::make_unique<FdSource>(fd, false, static_cast<std::uint64_t>(info.st_size)));
  }

  Result<OpenedPad> open_pad(const std::string& path, PadOpen how) override {
    for (;;) {
      Created created = Created::no;
      const Result<int> opened = open_or_create(path, how, created);
      if (!opened) return opened.error();
      const int fd = *opened;
      auto fail = [&](Error error) {
        if (created == Created::yes) remove_unused(fd, path);
        close_fd(fd);
        return error;
      };
      struct stat held {};
      if (stat_fd(fd, held) != 0) return fail(from_errno(errno));
      if (!S_ISREG(held.st_mode)) return fail(Error::failure(msg::not_regular_file()));
      // O_NONBLOCK, which kept the open from waiting on a FIFO, stays: it changes nothing for
      // a regular file's reads, writes and lock (open(2)).
      while (posix_calls().flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR && !caught_interrupt()) continue;
        return fail(errno == EINTR ? interrupted() : from_errno(errno));
      }
      // A run that held the lock before us may have taken back (removed) the file it created;
      // then the path names another file now, or none, and we start over.
      struct stat named {};
      if (stat_path(path, named) == 0) {
        if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
          // The inode alone: a device number may change when the machine restarts after a
          // crash. Taken once, as the file was locked: it cannot change while it is open.
          const Result<std::string> identity = identity_of(fd, held);
          if (!identity) return fail(identity.error());
          return OpenedPad{std::make_unique<FdPad>(fd, *identity), created};
        }
      } else if (errno != ENOENT) {
        return fail(from_errno(errno));
      }
      close_fd(fd);
    }
  }

  std::optional<FileStamp> stamp(const std::string& path) override {
    struct stat info {};
    if (stat_path(path, info) != 0) return std::nullopt;
    return FileStamp{
        std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino),
        static_cast<std::uint64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  }

  bool same_file(const std::string& first, const std::string& second) override {
    struct stat a {
    }, b{};
    return stat_path(first, a) == 0 && stat_path(second, b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }

  Status remove_file(const std::string& path) override {
    if (retrying([&] { return posix_calls().unlink(path.c_str()); }) != 0) return from_errno(errno);
    return {};
  }

  Result<PathKind> path_kind(const std::string& path) override {
    struct stat info {};
    if (stat_path(path, info) == 0) {
      if (S_ISREG(info.st_mode)) return PathKind::regular;
      return S_ISDIR(info.st_mode) ? PathKind::directory : PathKind::other;
    }
    if (errno == ENOENT) return PathKind::missing;
    return from_errno(errno);
  }

  Status check_read_write(const std::string& path) override {
    // Asked of the file's permissions, the file system's (EROFS) and an immutable file's flag
    // (EPERM) without opening it; what only an open would tell, the append's open tells.
    if (retrying([&] {
          return posix_calls().faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS);
        }) == 0)
      return {};
    if (errno != ENOENT) return from_errno(errno);
    struct stat named {};
    if (lstat_path(path, named) == 0) return Error::failure(msg::link_to_nothing());
    return check_can_create(path);
  }

  Status check_can_create(const std::string& path) override {
    // Its directory must be there and take a new name.
    const std::string directory = directory_of(path);
    const char* where = directory.empty() ? "." : directory.c_str();
    if (retrying(
            [&] { return posix_calls().faccessat(AT_FDCWD, where, W_OK | X_OK, AT_EACCESS); }) != 0)
      return from_errno(errno);
    return {};
  }

  Result<std::unique_ptr<ByteSource>> open_regular_file(const std::string& path) override {
    // O_NONBLOCK: a FIFO opens at once, to be refused, instead of waiting for a writer.
    const int fd = open_path(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return from_errno(errno);
    struct stat info {};
    if (stat_fd(fd, info) != 0) {
      const Error error = from_errno(errno);
      close_fd(fd);
      return error;
    }
    if (!S_ISREG(info.st_mode)) {
      close_fd(fd);
      return S_ISDIR(info.st_mode) ? from_errno(EISDIR) : Error::failure(msg::not_regular_file());
    }
    return std::unique_ptr<ByteSource>(
        std::make_unique<FdSource>(fd, false, static_cast<std::uint64_t>(info.st_size)));
  }

  Result<std::string> canonical_path(const std::string& path) override {
    char resolved[PATH_MAX];
    const auto resolve = [&](const char* name) {
      return retrying([&] { return posix_calls().realpath(name, resolved); });
    };
    if (resolve(path.c_str()) != nullptr) return std::string(resolved);
    if (errno != ENOENT) return from_errno(errno);
    // Not there yet: its directory resolved, and its own name.
    const std::string directory = directory_of(path);
    if (resolve(directory.empty() ? "." : directory.c_str()) == nullptr) return from_errno(errno);
    std::string canonical = resolved;
    if (canonical.back() != '/') canonical.push_back('/');
    return canonical + path.substr(directory.size());
  }

  std::string find_executable(const std::string& name,
                              const std::vector<std::string>& directories) override {
    for (const std::string& directory : directories) {
      const std::string path = directory_prefix(directory) + name;
      struct stat info {};
      if (stat_path(path, info) != 0 || !S_ISREG(info.st_mode)) continue;
      if (retrying([&] {
            return posix_calls().faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS);
          }) == 0)
        return path;
    }
    return {};
  }

  Result<std::string> read_private_file(const std::string& path, std::size_t max_bytes,
                                        const std::string& owner_of) override {
    // No link followed and no wait: a link or a FIFO put in its place is not read through.
    const int fd =
        open_path(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) return Error::failure(msg::not_trusted(msg::is_a_link()));
    if (fd < 0) return from_errno(errno);
    FdSource source(fd, false);
    struct stat info {};
    if (stat_fd(fd, info) != 0) return from_errno(errno);
    if (!S_ISREG(info.st_mode)) return Error::failure(msg::not_trusted(msg::not_regular_file()));
    if (info.st_nlink != 1)
      return Error::failure(msg::not_trusted(msg::has_other_names(info.st_nlink)));
    if (info.st_uid != ::geteuid()) return Error::failure(msg::not_trusted(msg::owned_by_other()));
    if (!owner_of.empty()) {
      struct stat owner {};
      if (stat_path(owner_of, owner) == 0 && owner.st_uid != info.st_uid)
        return Error::failure(msg::not_trusted(msg::owned_by_other()));
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return Error::failure(msg::not_trusted(msg::others_may_write()));
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
      return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
    // Room for what the file holds now and a byte more, which tells a file that grew meanwhile
    // past the limit; never the limit itself, which is far larger than a journal.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > max_bytes) break;
        bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
      }
      const Result<std::size_t> n = source.read(bytes.data() + got, bytes.size() - got);
      if (!n) return n.error();
      if (*n == 0) break;
      got += *n;
    }
    if (got > max_bytes) return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
    bytes.resize(got);
    return bytes;
  }

  Result<std::unique_ptr<RandomAccessFile>> create_private_file(const std::string& path) override {
    const int fd =
        open_path(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return from_errno(errno);
    return std::unique_ptr<RandomAccessFile>(std::make_unique<FdPad>(fd));
  }

  void lift_file_size_limit() override {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }

  Status create_file(const std::string& path, std::string_view bytes) override {
    // The journal is the user's alone: nobody else may write it, or make the next run trust it.
    const int fd =
        open_path(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return from_errno(errno);
    FdPad file(fd);
    Status status = file.write_at(0, bytes);
    if (status) status = file.sync();
    const Status closed = file.close();
    if (status) status = closed;
    // A file that failed to come out whole goes, or it would be taken for a whole one.
    if (!status) (void)remove_file(path);
    return status;
  }

  Status sync_directory_of(const std::string& path) override {
    const std::string directory = directory_of(path);
    const int fd =
        open_path(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    FdPad file(fd);
    const Status status = file.sync();
    (void)file.close();  // a directory opened only to be flushed
    return status;
  }

  std::string find_ignoring_case(const std::string& path) override {
    const std::string directory = directory_of(path);
    const std::string name = path.substr(directory.size());
    DIR* dir = retrying(
        [&] { return posix_calls().opendir(directory.empty() ? "." : directory.c_str()); });
    if (dir == nullptr) return {};
    std::vector<std::string> matches;
    for (;;) {
      // Only errno tells the end of the directory from a failure.
      errno = 0;
      const dirent* entry = posix_calls().readdir(dir);
      if (entry == nullptr && errno == EINTR) continue;
      if (entry == nullptr) {
        // A listing cut short could pick another name than a whole one: then none.
        if (errno != 0) matches.clear();
        break;
      }
      if (equal_ignoring_case(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    posix_calls().closedir(dir);
    if (matches.empty()) return {};
    // Several names that differ only in case: take the same one every time.
    std::sort(matches.begin(), matches.end());
    return directory + matches.front();
  }
};

}  // namespace

const PosixCalls& real_posix_calls() { return kRealCalls; }

PosixCalls& posix_calls() {
  static PosixCalls calls = kRealCalls;
  return calls;
}

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<SystemFileSystem>();
}

}  // namespace replypad
