// The journal's file format: readable lines, the last one a CRC-32 of the others, and only the
// exact text a run writes counts as a journal.
#include "pad/pad_journal.hpp"

#include <charconv>
#include <cstdio>

#include "platform/environment.hpp"

namespace replypad {

namespace {

constexpr std::string_view kFirstLine = "replypad journal 2\n";
constexpr std::string_view kSuffix = "-journal";
// The longest file name the systems take, in bytes.
constexpr std::size_t kNameMax = 255;

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// A path on one line: control bytes and "%" as %XX.
std::string escaped(std::string_view path) {
  std::string text;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      text += code;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string path;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      path.push_back(text[i]);
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size() ||
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr !=
            text.data() + i + 3)
      return std::nullopt;
    path.push_back(static_cast<char>(value));
    i += 2;
  }
  return path;
}

// Takes "<key> <value>\n" off the front of `text`.
std::optional<std::string_view> take_line(std::string_view& text, std::string_view key) {
  if (!text.starts_with(key) || text.size() <= key.size() || text[key.size()] != ' ')
    return std::nullopt;
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view value = text.substr(key.size() + 1, end - key.size() - 1);
  text.remove_prefix(end + 1);
  return value;
}

std::optional<bool> yes_no(std::optional<std::string_view> value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// A whole decimal number, as a run writes it (the check below refuses "0042").
bool number(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The first `count` bytes of a name, not cutting a UTF-8 character in two.
std::string_view name_start(std::string_view name, std::size_t count) {
  if (count >= name.size()) return name;
  while (count > 0 && (static_cast<unsigned char>(name[count]) & 0xc0) == 0x80) --count;
  return name.substr(0, count);
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string journal_path(std::string_view canonical_pad_path) {
  const std::string directory = directory_of(canonical_pad_path);
  const std::string_view name = canonical_pad_path.substr(directory.size());
  if (name.size() + kSuffix.size() <= kNameMax)
    return std::string(canonical_pad_path) + std::string(kSuffix);
  const std::string mark = "~" + hex(crc32(name));
  return directory + std::string(name_start(name, kNameMax - kSuffix.size() - mark.size())) + mark +
         std::string(kSuffix);
}

namespace {

// The journal's lines up to its check; a rewrite's line counts its former bytes and holds their
// CRC-32, which follow the check.
std::string header_text(const PadJournal& journal, std::uint64_t count, std::uint32_t bytes_crc) {
  std::string text(kFirstLine);
  text += "file " + journal.identity + "\n";
  text += "path " + escaped(journal.path) + "\n";
  text += "size " + std::to_string(journal.former_size) + "\n";
  text += std::string("ctrl-z ") + (journal.ctrl_z ? "yes" : "no") + "\n";
  text += std::string("created ") + (journal.created ? "yes" : "no") + "\n";
  if (journal.rewrite)
    text += "rewrite " + std::to_string(journal.rewrite_at) + " " + std::to_string(count) + " " +
            hex(bytes_crc) + "\n";
  return text + "check " + hex(crc32(text)) + "\n";
}

}  // namespace

std::string journal_text(const PadJournal& journal) {
  // The former bytes as they are, after the lines: they are the user's text, any bytes at all.
  return header_text(journal, journal.former_bytes.size(), crc32(journal.former_bytes)) +
         (journal.rewrite ? journal.former_bytes : std::string());
}

std::optional<PadJournal> parse_journal(std::string_view text) {
  if (text.size() > kJournalReadMax || !text.starts_with(kFirstLine)) return std::nullopt;
  // The lines hold no line end of their own (the path's is escaped): the first "check" line is
  // the check, whatever bytes follow it.
  const std::size_t check_at = text.find("\ncheck ");
  if (check_at == std::string_view::npos) return std::nullopt;
  const std::size_t lines_end = text.find('\n', check_at + 1);
  if (lines_end == std::string_view::npos || lines_end + 1 > kJournalMax) return std::nullopt;
  const std::string_view lines = text.substr(0, check_at + 1);
  if (text.substr(check_at + 1, lines_end - check_at) != "check " + hex(crc32(lines)) + "\n")
    return std::nullopt;
  const std::string_view bytes = text.substr(lines_end + 1);
  std::string_view rest = lines.substr(kFirstLine.size());
  PadJournal journal;
  const auto identity = take_line(rest, "file");
  const auto path = take_line(rest, "path");
  const auto size = take_line(rest, "size");
  const auto ctrl_z = yes_no(take_line(rest, "ctrl-z"));
  const auto created = yes_no(take_line(rest, "created"));
  if (!identity || identity->empty() || !path || !size || !ctrl_z || !created) return std::nullopt;
  if (!number(*size, journal.former_size)) return std::nullopt;
  std::uint64_t count = 0;
  std::uint32_t bytes_crc = 0;
  if (const auto rewrite = take_line(rest, "rewrite")) {
    const std::size_t first = rewrite->find(' ');
    const std::size_t second =
        first == std::string_view::npos ? first : rewrite->find(' ', first + 1);
    if (second == std::string_view::npos ||
        !number(rewrite->substr(0, first), journal.rewrite_at) ||
        !number(rewrite->substr(first + 1, second - first - 1), count) ||
        count > kRewriteBytesMax || count > journal.former_size ||
        journal.rewrite_at != journal.former_size - count || rewrite->size() - second - 1 != 8 ||
        std::from_chars(rewrite->data() + second + 1, rewrite->data() + rewrite->size(), bytes_crc,
                        16)
                .ptr != rewrite->data() + rewrite->size())
      return std::nullopt;
    journal.rewrite = true;
    // Former bytes that did not all reach the disk: the run died while making its journal,
    // before it changed the file.
    journal.finished = bytes.size() == count && crc32(bytes) == bytes_crc;
    if (journal.finished)
      journal.former_bytes = std::string(bytes);
    else if (bytes.size() > count)
      return std::nullopt;
  } else if (!bytes.empty()) {
    return std::nullopt;
  }
  if (!rest.empty()) return std::nullopt;
  std::optional<std::string> unescaped_path = unescaped(*path);
  if (!unescaped_path || unescaped_path->empty()) return std::nullopt;
  journal.identity = std::string(*identity);
  journal.path = std::move(*unescaped_path);
  journal.ctrl_z = *ctrl_z;
  journal.created = *created;
  // Only the lines a run writes: "0042" for 42, or an escape written another way, is not it.
  if (header_text(journal, count, bytes_crc) != text.substr(0, lines_end + 1)) return std::nullopt;
  return journal;
}

}  // namespace replypad
