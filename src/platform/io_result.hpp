// Outcome of an operating-system call: success, or the reason it failed, as the OS words it.
#pragma once

#include <string>
#include <utility>

namespace replypad {

struct IoStatus {
  bool ok = true;
  std::string reason;   // the operating system's words, e.g. "No space left on device"
  bool denied = false;  // the failure is a permission or a read-only file system

  static IoStatus success() { return {}; }
  static IoStatus failure(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace replypad
