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
using replypad::ControlText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool marked = bytes.starts_with("\xEF\xBB\xBF");

  const replypad::ControlEncodingChoice choice = replypad::control_text_encoding(bytes);
  FUZZ_CHECK(choice.text_begin <= choice.text_end && choice.text_end <= bytes.size());
  if (choice.encoding == ControlEncoding::broken_utf8) {
    FUZZ_CHECK(marked);
    FUZZ_CHECK(choice.text_begin <= choice.broken_at && choice.broken_at < choice.text_end);
  }

  const ControlText text = replypad::control_text_from_bytes(bytes);
  const std::size_t lines =
      1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  switch (text.problem) {
    case ControlText::Problem::none:
      FUZZ_CHECK(text.line == 0);
      break;
    case ControlText::Problem::not_utf8:
      FUZZ_CHECK(choice.encoding == ControlEncoding::broken_utf8);
      FUZZ_CHECK(text.bytes.empty() && text.line >= 1 && text.line <= lines);
      return 0;
    case ControlText::Problem::no_shift_jis_form:
      FUZZ_CHECK(choice.encoding == ControlEncoding::utf8);
      FUZZ_CHECK(text.bytes.empty() && text.line >= 1 && text.line <= lines);
      return 0;
  }

  switch (choice.encoding) {
    case ControlEncoding::shift_jis:
      // Shift JIS, or text without a Japanese character, is never touched.
      FUZZ_CHECK(!marked);
      FUZZ_CHECK(text.bytes == bytes);
      break;
    case ControlEncoding::utf8: {
      // The conversion stops where the line reader would, and is a CP932 text that reads back
      // as itself through UTF-8.
      FUZZ_CHECK(text.bytes.find('\x1a') == std::string::npos);
      const std::optional<std::string> utf8 = replypad::cp932_to_charset(text.bytes, "UTF-8");
      FUZZ_CHECK(utf8.has_value());
      const replypad::Utf8ToCp932 again = replypad::utf8_to_cp932(*utf8);
      FUZZ_CHECK(again.converted && again.cp932 == text.bytes);
      break;
    }
    case ControlEncoding::broken_utf8:
      FUZZ_CHECK(false);  // reported as not_utf8 above
  }
  return 0;
}
