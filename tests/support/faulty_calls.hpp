// Stands in for the system calls of the POSIX file services: counts them and makes a chosen one
// fail, as a failing disk, a full one or a signal would.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace replypad::testing {

class FaultyCalls {
 public:
  // Takes the place of the real calls until the object goes; one at a time.
  FaultyCalls();
  ~FaultyCalls();
  FaultyCalls(const FaultyCalls&) = delete;
  FaultyCalls& operator=(const FaultyCalls&) = delete;

  // Counts afresh from here: call number `which` (from 1) fails with `error`; 0 fails none.
  // A failed close(2) or closedir(3) has still closed, as on Linux; every other failed call has
  // done nothing, so that after EINTR the same call made again works.
  void fail_call(std::size_t which, int error) { fail_calls({which}, error); }
  // The same for each of `which`: a second failure while the first is being dealt with.
  void fail_calls(std::set<std::size_t> which, int error);

  std::size_t calls() const { return log_.size(); }
  // Calls were to fail, and every one of them was made (and failed).
  bool failed() const { return !fail_at_.empty() && failures_ == fail_at_.size(); }
  // One line a call since fail_call(): the call and the file's name, e.g. "pwrite reply.pad".
  const std::vector<std::string>& log() const { return log_; }

  // For the stand-ins: notes a call; the errno it is to fail with, or 0.
  int next_call(const char* call, const std::string& file);
  std::string name_of(int fd) const;
  void opened(int fd, const std::string& path);
  void closed(int fd) { names_.erase(fd); }

 private:
  std::set<std::size_t> fail_at_;
  int error_ = 0;
  std::size_t failures_ = 0;
  std::vector<std::string> log_;
  std::map<int, std::string> names_;  // open descriptors and directory streams, by file name
};

}  // namespace replypad::testing
