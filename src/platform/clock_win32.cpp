// The local date and time from the system: the C runtime's localtime would take a POSIX-style TZ
// (set by a Unix shell around the program) in its own, different way.
#include <windows.h>

#include "platform/system.hpp"

namespace replypad {

namespace {

class SystemClock : public Clock {
 public:
  LocalDateTime now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  }
};

}  // namespace

std::unique_ptr<Clock> make_system_clock() { return std::make_unique<SystemClock>(); }

}  // namespace replypad
