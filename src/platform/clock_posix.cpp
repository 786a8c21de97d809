// The local date and time from the C library.
#include <ctime>

#include "platform/system.hpp"

namespace replypad {

namespace {

class SystemClock : public Clock {
 public:
  LocalDateTime now() override {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
  }
};

}  // namespace

std::unique_ptr<Clock> make_system_clock() { return std::make_unique<SystemClock>(); }

}  // namespace replypad
