// Making the UTF-8 working copy and taking it back, line by line.
#include "io/working_copy.hpp"

#include <cstdlib>
#include <limits>

#include "io/control_text.hpp"
#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// A line without its line end (CR LF or LF).
std::string_view line_text(std::string_view line) {
  if (line.ends_with("\r\n")) return line.substr(0, line.size() - 2);
  if (line.ends_with('\n')) return line.substr(0, line.size() - 1);
  return line;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

}  // namespace

WorkingCopy make_working_copy(std::string_view cp932) {
  WorkingCopy copy;
  const std::size_t z = cp932.find(kCtrlZ);
  if (z != std::string_view::npos) {
    copy.tail = std::string(cp932.substr(z));
    cp932 = cp932.substr(0, z);
  }
  for (const std::string_view line : split_lines(cp932)) {
    const std::string shown = cp932_to_charset(line_text(line), "UTF-8").value_or("");
    copy.shown.emplace(shown, copy.lines.size());
    copy.lines.emplace_back(line);
    copy.utf8 += shown;
    copy.utf8 += '\n';
  }
  return copy;
}

Result<std::string> pad_from_working_copy(std::string_view utf8, const WorkingCopy& original) {
  const std::vector<std::string_view> lines = split_lines(utf8);
  std::vector<bool> used(original.lines.size(), false);
  std::string pad;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = line_text(lines[i]);
    // A line that reads as one of the original's is that line, bytes and line end as they were;
    // of several alike the nearest one not taken yet, else the nearest.
    std::size_t best = std::numeric_limits<std::size_t>::max();
    std::size_t best_distance = best;
    bool best_used = true;
    const auto [first, last] = original.shown.equal_range(text);
    for (auto it = first; it != last; ++it) {
      const std::size_t j = it->second;
      const std::size_t distance = j > i ? j - i : i - j;
      if ((best_used && !used[j]) || (used[j] == best_used && distance < best_distance)) {
        best = j;
        best_distance = distance;
        best_used = used[j];
      }
    }
    if (best != std::numeric_limits<std::size_t>::max()) {
      used[best] = true;
      const std::string& bytes = original.lines[best];
      pad += bytes;
      // An unended last line that is no longer the last one gets its line end.
      if (!bytes.ends_with('\n') && i + 1 < lines.size()) pad.append(kCrLf);
      continue;
    }
    // Bytes that are not UTF-8: the editor did not save the copy in the form it was given.
    if (!is_utf8(text)) return Error::failure(msg::copy_line_not_utf8(i + 1));
    const Utf8ToCp932 converted = utf8_to_cp932(text);
    if (!converted.converted) return Error::failure(msg::line_without_shift_jis_form(i + 1));
    pad += converted.cp932;
    pad.append(kCrLf);
  }
  return pad + original.tail;
}

}  // namespace replypad
