// Files on POSIX systems: plain reads, and the PAD file under an flock(2) lock.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/environment.hpp"
#include "platform/interrupts.hpp"
#include "platform/system.hpp"

namespace replypad {

namespace {

IoStatus from_errno(int error) {
  IoStatus status = IoStatus::failure(std::strerror(error));
  status.denied = error == EACCES || error == EPERM || error == EROFS;
  return status;
}

IoStatus interrupted() { return IoStatus::failure("interrupted"); }

// How long a wait for input lasts before it looks again for a noted interrupt.
constexpr int kInterruptCheckMs = 200;

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  ~FdSource() override { ::close(fd_); }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::size_t read(char* buffer, std::size_t capacity, IoStatus& status) override {
    for (;;) {
      // A pipe that sends nothing must not keep a noted interrupt waiting.
      if (caught_interrupt()) {
        status = interrupted();
        return 0;
      }
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, kInterruptCheckMs) == 0) continue;
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        status = IoStatus::success();
        return static_cast<std::size_t>(n);
      }
      if (errno == EINTR) continue;
      status = from_errno(errno);
      return 0;
    }
  }

 private:
  int fd_;
};

class FdPad : public RandomAccessFile {
 public:
  explicit FdPad(int fd) : fd_(fd) {}
  ~FdPad() override { FdPad::close(); }
  FdPad(const FdPad&) = delete;
  FdPad& operator=(const FdPad&) = delete;

  IoStatus size(std::uint64_t& bytes) override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return from_errno(errno);
    bytes = static_cast<std::uint64_t>(info.st_size);
    return {};
  }

  IoStatus read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    while (count > 0) {
      const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return from_errno(errno);
      if (n == 0) return IoStatus::failure("unexpected end of file");
      buffer += n;
      count -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  IoStatus write_at(std::uint64_t offset, std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR && !caught_interrupt()) continue;
      if (n < 0) return from_errno(errno);
      if (n == 0) return IoStatus::failure("nothing written");
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  IoStatus truncate(std::uint64_t bytes) override {
    while (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0)
      if (errno != EINTR) return from_errno(errno);
    return {};
  }

  IoStatus sync() override {
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return from_errno(errno);
    return {};
  }

  std::string identity() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return {};
    // The inode alone: a device number may change when the machine restarts after a crash.
    return std::to_string(info.st_ino);
  }

  IoStatus close() override {
    if (fd_ < 0) return {};
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return from_errno(errno);
    return {};
  }

 private:
  int fd_;
};

// Opens the file for reading and writing; creates it only when it does not exist and `how`
// allows. O_NONBLOCK: a FIFO or a device opens at once, to be refused as no regular file.
int open_or_create(const std::string& path, PadOpen how, Created& created) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT || how == PadOpen::existing) return fd;
    // O_EXCL: a file that a racing run has just created is opened, never truncated.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = Created::yes;
      return fd;
    }
    if (errno != EEXIST) return fd;
  }
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return fold(x) == fold(y); });
}

class SystemFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> open_for_reading(const std::string& path, IoStatus& status) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      status = from_errno(errno);
      return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      status = S_ISDIR(info.st_mode) ? from_errno(EISDIR) : from_errno(errno);
      ::close(fd);
      return nullptr;
    }
    status = IoStatus::success();
    return std::make_unique<FdSource>(fd);
  }

  OpenedPad open_pad(const std::string& path, PadOpen how) override {
    for (;;) {
      OpenedPad opened;
      const int fd = open_or_create(path, how, opened.created);
      if (fd < 0) {
        opened.status = from_errno(errno);
        return opened;
      }
      struct stat held {};
      if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        opened.status =
            S_ISREG(held.st_mode) ? from_errno(errno) : IoStatus::failure("not a regular file");
        ::close(fd);
        return opened;
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR && !caught_interrupt()) continue;
        opened.status = errno == EINTR ? interrupted() : from_errno(errno);
        ::close(fd);
        return opened;
      }
      // A run that held the lock before us may have taken back (removed) the file it created;
      // then the path names another file now, or none, and we start over.
      struct stat named {};
      if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
          named.st_ino == held.st_ino) {
        opened.file = std::make_unique<FdPad>(fd);
        return opened;
      }
      ::close(fd);
    }
  }

  bool same_file(const std::string& first, const std::string& second) override {
    struct stat a {
    }, b{};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

  IoStatus remove_file(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return from_errno(errno);
    return {};
  }

  PathKind path_kind(const std::string& path, IoStatus& status) override {
    status = IoStatus::success();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode)) return PathKind::regular;
      return S_ISDIR(info.st_mode) ? PathKind::directory : PathKind::other;
    }
    if (errno == ENOENT) return PathKind::missing;
    status = from_errno(errno);
    return PathKind::other;
  }

  IoStatus create_file(const std::string& path, std::string_view bytes) override {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return from_errno(errno);
    FdPad file(fd);
    IoStatus status = file.write_at(0, bytes);
    if (status) status = file.sync();
    const IoStatus closed = file.close();
    return status ? closed : status;
  }

  IoStatus sync_directory_of(const std::string& path) override {
    const std::string directory = directory_of(path);
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    FdPad file(fd);
    const IoStatus status = file.sync();
    file.close();
    return status;
  }

  std::string find_ignoring_case(const std::string& path) override {
    const std::string directory = directory_of(path);
    const std::string name = path.substr(directory.size());
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
      if (same_ignoring_case(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return {};
    // Several names that differ only in case: take the same one every time.
    std::sort(matches.begin(), matches.end());
    return directory + matches.front();
  }
};

}  // namespace

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<SystemFileSystem>();
}

}  // namespace replypad
