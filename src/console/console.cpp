// Console operations as escape sequences on the terminal port.
#include "console/console.hpp"

#include <string>

namespace replypad {

void Console::locate(int column, int row) {
  terminal_.write("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void Console::set_attribute(int code) {
  const bool known = code == 0 || code == 1 || code == 2 || code == 4 || code == 5 || code == 7 ||
                     (code >= 30 && code <= 37) || (code >= 40 && code <= 47);
  terminal_.write("\x1b[" + std::to_string(known ? code : 0) + "m");
}

void Console::write_console(std::string_view text) {
  if (!text.empty()) terminal_.write(text);
}

int Console::read_key() { return terminal_.read_key(); }

}  // namespace replypad
