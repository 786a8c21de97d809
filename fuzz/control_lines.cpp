// QK.CTL lines on any bytes: the values it takes must be single, bounded lines of the file, and
// the only refusal is an EDITUTF8: value other than ON or OFF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/control_file.hpp"
#include "fuzz_input.hpp"
#include "io/memory_source.hpp"

namespace {

using replypad::ControlSettings;

replypad::Result<ControlSettings> parse(std::string bytes) {
  const bool has_setting = bytes.find("EDITUTF8:") != std::string::npos;
  replypad::MemorySource source(std::move(bytes));
  replypad::Result<ControlSettings> settings = replypad::parse_control_lines(source);
  // Bytes in memory always read: only a value the setting does not take is an error.
  if (!settings) FUZZ_CHECK(has_setting);
  return settings;
}

// A value ends at its line end: a CR, LF or NUL in it would reach the shell or name another file.
void check_value(const std::string& value, std::size_t key_size) {
  FUZZ_CHECK(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  FUZZ_CHECK(value.size() + key_size <= replypad::kControlLineMax);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const replypad::Result<ControlSettings> parsed = parse(bytes);
  if (!parsed) return 0;
  const ControlSettings& settings = *parsed;

  check_value(settings.editor_command, 5);
  check_value(settings.title_file_path, 7);
  if (!settings.editor_command.empty()) FUZZ_CHECK(bytes.find("EDIT:") != std::string::npos);
  if (settings.utf8_copy != replypad::Utf8Copy::automatic)
    FUZZ_CHECK(bytes.find("EDITUTF8:") != std::string::npos);
  if (!settings.title_file_path.empty()) {
    FUZZ_CHECK(bytes.find("WTITLE:3") != std::string::npos);
    FUZZ_CHECK(bytes.find("WFILEB:") != std::string::npos);
  }

  // A UTF-8 editor's byte-order mark changes nothing, and a Ctrl-Z ends the file.
  if (!bytes.starts_with("\xEF\xBB\xBF")) {
    const replypad::Result<ControlSettings> marked = parse("\xEF\xBB\xBF" + bytes);
    FUZZ_CHECK(marked && *marked == settings);
  }
  const replypad::Result<ControlSettings> ended =
      parse(bytes +
            "\x1a"
            "EDIT:after\r\nWTITLE:3\r\nWFILEB:after\r\nEDITUTF8:never\r\n");
  FUZZ_CHECK(ended && *ended == settings);
  return 0;
}
