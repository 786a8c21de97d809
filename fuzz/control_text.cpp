// Telling UTF-8 control files from Shift JIS ones, on any bytes.
#include "io/control_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.hpp"
#include "platform/text_encoding.hpp"

using replypad::ControlEncoding;

namespace {

// The error names a line of the file: one of its lines, counted from 1.
bool names_a_line(const replypad::Message& error, replypad::Message (*problem)(std::size_t),
                  std::size_t lines) {
  for (std::size_t line = 1; line <= lines; ++line)
    if (error == problem(line)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool marked = bytes.starts_with("\xEF\xBB\xBF");

  const replypad::ControlEncodingChoice choice = replypad::control_text_encoding(bytes);
  FUZZ_CHECK(choice.text_begin <= choice.text_end && choice.text_end <= bytes.size());
  if (choice.encoding == ControlEncoding::broken_utf8) {
    FUZZ_CHECK(marked);
    FUZZ_CHECK(choice.text_begin <= choice.broken_at && choice.broken_at < choice.text_end);
  }

  const replypad::Result<std::string> text = replypad::control_text_from_bytes(bytes);
  const std::size_t lines =
      1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  if (!text) {
    const replypad::Message& error = text.error().message;
    if (choice.encoding == ControlEncoding::broken_utf8) {
      FUZZ_CHECK(names_a_line(error, replypad::msg::line_not_utf8, lines));
    } else {
      FUZZ_CHECK(choice.encoding == ControlEncoding::utf8);
      FUZZ_CHECK(names_a_line(error, replypad::msg::line_without_shift_jis_form, lines));
    }
    return 0;
  }

  switch (choice.encoding) {
    case ControlEncoding::shift_jis:
      // Shift JIS, or text without a Japanese character, is never touched.
      FUZZ_CHECK(!marked);
      FUZZ_CHECK(*text == bytes);
      break;
    case ControlEncoding::utf8: {
      // The conversion stops where the line reader would, and is a CP932 text that reads back
      // as itself through UTF-8.
      FUZZ_CHECK(text->find('\x1a') == std::string::npos);
      const std::optional<std::string> utf8 = replypad::cp932_to_charset(*text, "UTF-8");
      FUZZ_CHECK(utf8.has_value());
      const replypad::Utf8ToCp932 again = replypad::utf8_to_cp932(*utf8);
      FUZZ_CHECK(again.converted && again.cp932 == *text);
      break;
    }
    case ControlEncoding::broken_utf8:
      FUZZ_CHECK(false);  // an error above
  }
  return 0;
}
