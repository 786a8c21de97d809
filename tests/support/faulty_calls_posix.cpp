// The counting stand-ins behind FaultyCalls: each notes its call, then fails it or makes the
// real one.
#include <cerrno>
#include <stdexcept>

#include "platform/posix_calls.hpp"
#include "support/faulty_calls.hpp"

namespace replypad::testing {

namespace {

// The table holds plain function pointers, whose lambdas can capture nothing, so they reach their
// object through this. Null whenever no FaultyCalls exists.
FaultyCalls* g_active = nullptr;

// The last component, which is all a log line needs: the run's files share one directory.
std::string base_name(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  // "/tmp/run/" gives "run"; "/" gives an empty name, and the log line is then the call alone.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const PosixCalls& real() { return real_posix_calls(); }

// A failure that keeps its errno past the calls the stand-in still makes.
template <typename T>
T fail_with(int error, T result) {
  errno = error;
  return result;
}

int named_fd(int fd, const char* path) {
  // A failed open has no descriptor to name; its result and errno pass on untouched.
  if (fd >= 0) g_active->opened(fd, path);
  return fd;
}

// In each entry a non-zero errno from next_call() returns before the real call, so the system is
// left unchanged; close and closedir differ, as they always make the real call. Designated
// initializers have to keep the order in which PosixCalls declares its members.
const PosixCalls kFaultyCalls{
    .open =
        [](const char* path, int flags, mode_t mode) {
          if (int e = g_active->next_call("open", base_name(path))) return fail_with(e, -1);
          return named_fd(real().open(path, flags, mode), path);
        },
    .read =
        [](int fd, void* buffer, std::size_t count) {
          // The lambda's return type is deduced, so the failure value needs the very type the real
          // call returns; a plain -1 would be an int and not compile.
          if (int e = g_active->next_call("read", g_active->name_of(fd)))
            return fail_with(e, ssize_t{-1});
          return real().read(fd, buffer, count);
        },
    .pread =
        [](int fd, void* buffer, std::size_t count, off_t offset) {
          if (int e = g_active->next_call("pread", g_active->name_of(fd)))
            return fail_with(e, ssize_t{-1});
          return real().pread(fd, buffer, count, offset);
        },
    .pwrite =
        [](int fd, const void* bytes, std::size_t count, off_t offset) {
          if (int e = g_active->next_call("pwrite", g_active->name_of(fd)))
            return fail_with(e, ssize_t{-1});
          return real().pwrite(fd, bytes, count, offset);
        },
    .fstat =
        [](int fd, struct stat* info) {
          if (int e = g_active->next_call("fstat", g_active->name_of(fd))) return fail_with(e, -1);
          return real().fstat(fd, info);
        },
    .stat =
        [](const char* path, struct stat* info) {
          if (int e = g_active->next_call("stat", base_name(path))) return fail_with(e, -1);
          return real().stat(path, info);
        },
    .lstat =
        [](const char* path, struct stat* info) {
          if (int e = g_active->next_call("lstat", base_name(path))) return fail_with(e, -1);
          return real().lstat(path, info);
        },
    .faccessat =
        [](int directory, const char* path, int mode, int flags) {
          if (int e = g_active->next_call("faccessat", base_name(path))) return fail_with(e, -1);
          return real().faccessat(directory, path, mode, flags);
        },
    .ftruncate =
        [](int fd, off_t length) {
          if (int e = g_active->next_call("ftruncate", g_active->name_of(fd)))
            return fail_with(e, -1);
          return real().ftruncate(fd, length);
        },
    .lseek =
        [](int fd, off_t offset, int whence) {
          if (int e = g_active->next_call("lseek", g_active->name_of(fd)))
            return fail_with(e, off_t{-1});
          return real().lseek(fd, offset, whence);
        },
    .fsync =
        [](int fd) {
          if (int e = g_active->next_call("fsync", g_active->name_of(fd))) return fail_with(e, -1);
          return real().fsync(fd);
        },
    .flock =
        [](int fd, int operation) {
          if (int e = g_active->next_call("flock", g_active->name_of(fd))) return fail_with(e, -1);
          return real().flock(fd, operation);
        },
    .close =
        [](int fd) {
          // The name is fetched before closed() forgets it. The real close runs even when a
          // failure is due, so the descriptor does not leak, and the chosen errno is set only
          // after it.
          const int e = g_active->next_call("close", g_active->name_of(fd));
          g_active->closed(fd);
          const int result = real().close(fd);
          return e ? fail_with(e, -1) : result;
        },
    .unlink =
        [](const char* path) {
          if (int e = g_active->next_call("unlink", base_name(path))) return fail_with(e, -1);
          return real().unlink(path);
        },
    .opendir =
        [](const char* path) {
          if (int e = g_active->next_call("opendir", base_name(path)))
            return fail_with(e, static_cast<DIR*>(nullptr));
          DIR* dir = real().opendir(path);
          // A stream is filed under its underlying descriptor, so it shares one map with open
          // files and readdir and closedir can find its name.
          if (dir != nullptr) g_active->opened(dirfd(dir), path);
          return dir;
        },
    .readdir =
        [](DIR* dir) {
          // Null also marks the end of a directory, so a caller can tell this failure only by
          // errno.
          if (int e = g_active->next_call("readdir", g_active->name_of(dirfd(dir))))
            return fail_with(e, static_cast<dirent*>(nullptr));
          return real().readdir(dir);
        },
    .closedir =
        [](DIR* dir) {
          // Both uses of dirfd() must come before the real closedir, which frees the stream.
          const int e = g_active->next_call("closedir", g_active->name_of(dirfd(dir)));
          g_active->closed(dirfd(dir));
          const int result = real().closedir(dir);
          return e ? fail_with(e, -1) : result;
        },
    .poll =
        [](pollfd* fds, nfds_t count, int timeout_ms) {
          // Only the first entry is named in the log, and it is read without looking at `count`,
          // so the caller must pass at least one.
          if (int e = g_active->next_call("poll", g_active->name_of(fds[0].fd)))
            return fail_with(e, -1);
          return real().poll(fds, count, timeout_ms);
        },
    .fstatfs =
        [](int fd, struct statfs* info) {
          if (int e = g_active->next_call("fstatfs", g_active->name_of(fd)))
            return fail_with(e, -1);
          return real().fstatfs(fd, info);
        },
    .statx =
        [](int directory, const char* path, int flags, unsigned mask, struct statx* info) {
          // With an empty path statx can ask about the descriptor itself, so the name then comes
          // from the descriptor.
          const std::string name = *path != '\0' ? base_name(path) : g_active->name_of(directory);
          if (int e = g_active->next_call("statx", name)) return fail_with(e, -1);
          return real().statx(directory, path, flags, mask, info);
        },
    .realpath =
        [](const char* path, char* resolved) {
          if (int e = g_active->next_call("realpath", base_name(path)))
            return fail_with(e, static_cast<char*>(nullptr));
          return real().realpath(path, resolved);
        },
};

}  // namespace

FaultyCalls::FaultyCalls() {
  // Thrown before anything is changed, so the object already in place keeps working.
  if (g_active != nullptr) throw std::logic_error("FaultyCalls already in place");
  g_active = this;
  posix_calls() = kFaultyCalls;
}

FaultyCalls::~FaultyCalls() {
  posix_calls() = real_posix_calls();
  g_active = nullptr;
}

void FaultyCalls::fail_calls(std::set<std::size_t> which, int error) {
  // Calls are numbered from 1, so a 0 left in the set could never be met: with {0, 2}, failed()
  // would stay false after call 2 had failed.
  which.erase(0);
  fail_at_ = std::move(which);
  error_ = error;
  failures_ = 0;
  // Restarts the numbering, which is the log's length. The names stay, since descriptors opened
  // earlier may still be in use.
  log_.clear();
}

int FaultyCalls::next_call(const char* call, const std::string& file) {
  log_.push_back(file.empty() ? std::string(call) : std::string(call) + " " + file);
  // The call was just logged, so the log's size is its number. After fail_calls({2, 3}, EINTR),
  // call 1 goes through, call 2 fails, its retry as call 3 fails as well, and call 4 works;
  // failed() is true from call 3 on.
  if (fail_at_.count(log_.size()) == 0) return 0;
  ++failures_;
  return error_;
}

std::string FaultyCalls::name_of(int fd) const {
  auto it = names_.find(fd);
  // A descriptor opened before this object took over has no name here, so its calls are logged
  // without one.
  return it == names_.end() ? std::string() : it->second;
}

// Overwrites any earlier entry, as the system hands out closed descriptor numbers again.
void FaultyCalls::opened(int fd, const std::string& path) { names_[fd] = base_name(path); }

}  // namespace replypad::testing
