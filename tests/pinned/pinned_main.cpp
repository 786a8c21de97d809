// The program with its clock pinned, for the end-to-end tests: every case sees the same moment,
// without anything in the shipped program that a test could set.
#include "driver/program.hpp"

namespace {

class PinnedClock : public replypad::Clock {
 public:
  replypad::LocalDateTime now() override { return {2026, 12, 20, 14, 7, 9}; }
};

}  // namespace

int main(int argc, char** argv) {
  PinnedClock clock;
  return replypad::run_program(argc, argv, clock);
}
