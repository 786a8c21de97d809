// Telling UTF-8 control files from Shift JIS ones, and converting the UTF-8 ones.
#include "io/control_text.hpp"

#include <algorithm>
#include <optional>

#include "io/memory_source.hpp"
#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"
#include "texts/fields.hpp"

namespace replypad {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The code point that starts at `at`, moving `at` past it. Nothing when the bytes there are not
// UTF-8: overlong forms, surrogates and values past U+10FFFF are not, and iconv must never see
// them.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t size = 1;
  char32_t code = lead;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return code;
  }
  if ((lead & 0xE0) == 0xC0) {
    size = 2;
    code = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3;
    code = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4;
    code = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < size) return std::nullopt;  // cut in the middle of the character
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3Fu);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  at += size;
  return code;
}

// Kana, kanji and the full-width forms.
bool is_japanese(char32_t code) {
  return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF) ||
         (code >= 0xFF00 && code <= 0xFFEF);
}

// The 1-based line of byte `offset`, counted as the line reader counts: at each LF.
std::size_t line_at(std::string_view bytes, std::size_t offset) {
  const std::string_view before = bytes.substr(0, offset);
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

// The note of the line of `bytes` that holds byte `offset`, the text from `begin` on, as it stands.
LineNote note_of_line(std::string_view bytes, std::size_t begin, std::size_t offset,
                      LineFault fault) {
  const std::size_t lf = bytes.substr(0, offset).rfind('\n');
  const std::size_t start = lf == std::string_view::npos ? begin : std::max(begin, lf + 1);
  std::string_view text = bytes.substr(start);
  text = without_line_end(text.substr(0, text.find('\n')));
  LineNote note;
  note.line = line_at(bytes, start);
  note.text = std::string(text.substr(0, text.find('\0')));
  note.shift_jis = false;
  note.fault = fault;
  return note;
}

// Each line of the UTF-8 text that has a character without a Shift JIS form: the run names only
// the first, the check every one, so that they can all be put right at once.
void note_lines_without_form(ControlFileNotes& notes, std::string_view bytes,
                             const ControlEncodingChoice& choice) {
  for (std::size_t at = choice.text_begin; at < choice.text_end;) {
    const std::size_t end = std::min(bytes.find('\n', at), choice.text_end);
    // A line of valid UTF-8 cut at a LF is valid UTF-8 still.
    if (!utf8_to_cp932(bytes.substr(at, end - at)).converted)
      notes.lines.push_back(
          note_of_line(bytes, choice.text_begin, at, LineFault::no_shift_jis_form));
    at = end + 1;
  }
}

}  // namespace

LineNote LinePlaces::next(std::string_view piece) {
  LineNote note;
  note.continued = open_;
  if (!open_) ++line_;
  note.line = line_;
  open_ = piece.empty() || piece.back() != '\n';
  if (!open_) piece.remove_suffix(1);
  note.text = std::string(piece.substr(0, piece.find('\0')));
  return note;
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!next_code_point(text, at)) return false;
  return true;
}

bool is_japanese_utf8(std::string_view text) {
  bool japanese = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> code = next_code_point(text, at);
    if (!code) return false;
    japanese = japanese || is_japanese(*code);
  }
  return japanese;
}

std::string_view without_byte_order_mark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

ControlEncodingChoice control_text_encoding(std::string_view bytes) {
  const ControlEncodingChoice as_bytes{ControlEncoding::shift_jis, 0, bytes.size(), 0};
  const bool marked = bytes.starts_with(kByteOrderMark);
  const std::size_t begin = marked ? kByteOrderMark.size() : 0;
  const std::size_t end = std::min(bytes.find(kCtrlZ, begin), bytes.size());
  const std::string_view text = bytes.substr(0, end);
  bool japanese = false;
  for (std::size_t at = begin; at < end;) {
    const std::size_t start = at;
    const std::optional<char32_t> code = next_code_point(text, at);
    if (!code) {
      if (marked) return {ControlEncoding::broken_utf8, begin, end, start};
      return as_bytes;
    }
    japanese = japanese || is_japanese(*code);
  }
  if (marked || japanese) return {ControlEncoding::utf8, begin, end, 0};
  return as_bytes;
}

Result<std::string> control_text_from_bytes(std::string bytes, ControlFileNotes* notes) {
  const ControlEncodingChoice choice = control_text_encoding(bytes);
  if (notes != nullptr) notes->encoding = choice.encoding;
  switch (choice.encoding) {
    case ControlEncoding::shift_jis:
      return bytes;
    case ControlEncoding::broken_utf8:
      if (notes != nullptr)
        notes->lines.push_back(
            note_of_line(bytes, choice.text_begin, choice.broken_at, LineFault::not_utf8));
      return Error::failure(msg::line_not_utf8(line_at(bytes, choice.broken_at)));
    case ControlEncoding::utf8:
      break;
  }
  const std::string_view text =
      std::string_view(bytes).substr(choice.text_begin, choice.text_end - choice.text_begin);
  Utf8ToCp932 converted = utf8_to_cp932(text);
  if (!converted.converted) {
    if (notes != nullptr) note_lines_without_form(*notes, bytes, choice);
    return Error::failure(
        msg::line_without_shift_jis_form(line_at(bytes, choice.text_begin + converted.failed_at)));
  }
  return std::move(converted.cp932);
}

Result<std::string> read_control_text(ByteSource& source, std::string_view path,
                                      ControlFileNotes* notes) {
  // A file read only in part would run with settings the user never wrote.
  Result<std::string> bytes = read_whole(source);
  if (bytes) bytes = control_text_from_bytes(std::move(*bytes), notes);
  if (!bytes)
    return reworded(bytes.error(), msg::cannot_read_control_file(path, bytes.error().message));
  return bytes;
}

}  // namespace replypad
