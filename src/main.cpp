// replypad: appends a reply template for one article to the PAD file and opens the editor on both.
#include "driver/program.hpp"
#include "platform/system.hpp"

int main(int argc, char** argv) {
  auto clock = replypad::make_system_clock();
  return replypad::run_program(argc, argv, *clock);
}
