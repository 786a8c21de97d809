// QK.CTL lines on any bytes: the values it takes must be single, bounded lines of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/control_file.hpp"
#include "fuzz_input.hpp"
#include "io/memory_source.hpp"

namespace {

using replypad::ControlSettings;

ControlSettings parse(std::string bytes) {
  replypad::MemorySource source(std::move(bytes));
  replypad::Result<ControlSettings> settings = replypad::parse_control_lines(source);
  FUZZ_CHECK(settings.ok());  // bytes in memory always read
  return *settings;
}

// A value ends at its line end: a CR, LF or NUL in it would reach the shell or name another file.
void check_value(const std::string& value, std::size_t key_size) {
  FUZZ_CHECK(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  FUZZ_CHECK(value.size() + key_size <= replypad::kControlLineMax);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ControlSettings settings = parse(bytes);

  check_value(settings.editor_command, 5);
  check_value(settings.title_file_path, 7);
  if (!settings.editor_command.empty()) FUZZ_CHECK(bytes.find("EDIT:") != std::string::npos);
  if (!settings.title_file_path.empty()) {
    FUZZ_CHECK(bytes.find("WTITLE:3") != std::string::npos);
    FUZZ_CHECK(bytes.find("WFILEB:") != std::string::npos);
  }

  // A UTF-8 editor's byte-order mark changes nothing, and a Ctrl-Z ends the file.
  if (!bytes.starts_with("\xEF\xBB\xBF")) FUZZ_CHECK(parse("\xEF\xBB\xBF" + bytes) == settings);
  FUZZ_CHECK(parse(bytes + "\x1a"
                           "EDIT:after\r\nWTITLE:3\r\nWFILEB:after\r\n") == settings);
  return 0;
}
