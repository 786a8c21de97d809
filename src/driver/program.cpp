// The program around one run: the real platform services, standard output and error.
#include "driver/program.hpp"

#include <string>
#include <vector>

#include "driver/language.hpp"
#include "driver/run.hpp"
#include "platform/interrupts.hpp"
#include "platform/system.hpp"

namespace replypad {

int run_program(int argc, char** argv, Clock& clock) {
  use_binary_standard_streams();
  install_interrupt_handlers();
  auto environment = make_system_environment();
  // Before any text is put into words.
  use_message_language(message_language(*environment, system_language_is_japanese()));
  auto terminal = make_system_terminal(*environment);
  auto files = make_system_file_system();
  auto processes = make_system_process_runner(*environment);
  auto output = make_standard_output();
  auto errors = make_standard_error();
  Services services{*terminal, *files, clock, *environment, *processes, *errors};
  const Result<std::vector<std::string>> args = command_line_arguments(argc, argv);
  if (!args) {
    *errors << message_line(args.error().message);
    return kUsageStatus;
  }
  return run(*args, services, *output);
}

}  // namespace replypad
