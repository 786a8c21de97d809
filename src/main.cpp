// replypad: appends a reply template for one article to the PAD file and opens the editor on both.
#include <iostream>
#include <string>
#include <vector>

#include "driver/run.hpp"
#include "platform/interrupts.hpp"
#include "platform/system.hpp"

int main(int argc, char** argv) {
  using namespace replypad;
  install_interrupt_handlers();
  auto terminal = make_system_terminal();
  auto files = make_system_file_system();
  auto clock = make_system_clock();
  auto environment = make_system_environment();
  auto processes = make_system_process_runner();
  Services services{*terminal, *files, *clock, *environment, *processes};
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return run(args, services, std::cout, std::cerr);
}
