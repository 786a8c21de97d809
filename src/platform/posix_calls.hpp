// The system calls behind the POSIX file services, reached through one table so that a test can
// make any one of them fail. The program itself never changes the table.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>

namespace replypad {

struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t count, off_t offset);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  int (*faccessat)(int directory, const char* path, int mode, int flags);
  int (*ftruncate)(int fd, off_t length);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fsync)(int fd);
  int (*flock)(int fd, int operation);
  int (*close)(int fd);
  int (*unlink)(const char* path);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* directory);
  int (*closedir)(DIR* directory);
  int (*poll)(pollfd* fds, nfds_t count, int timeout_ms);
  int (*fstatfs)(int fd, struct statfs* info);
  int (*statx)(int directory, const char* path, int flags, unsigned mask, struct statx* info);
  char* (*realpath)(const char* path, char* resolved);
};

// The operating system's own calls.
const PosixCalls& real_posix_calls();

// The table the file services call through: the real calls unless a test put others in.
PosixCalls& posix_calls();

}  // namespace replypad
