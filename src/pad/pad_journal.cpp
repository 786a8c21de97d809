// The journal's file format: readable lines, the last one a CRC-32 of the others.
#include "pad/pad_journal.hpp"

#include <charconv>
#include <cstdio>

namespace replypad {

namespace {

constexpr std::string_view kFirstLine = "replypad journal 1\n";

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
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

}  // namespace

std::string journal_path(std::string_view pad_path) { return std::string(pad_path) + "-journal"; }

std::string journal_text(const PadJournal& journal) {
  std::string text(kFirstLine);
  text += "file " + journal.identity + "\n";
  text += "size " + std::to_string(journal.former_size) + "\n";
  text += std::string("ctrl-z ") + (journal.ctrl_z ? "yes" : "no") + "\n";
  text += std::string("created ") + (journal.created ? "yes" : "no") + "\n";
  return text + "check " + hex(crc32(text)) + "\n";
}

std::optional<PadJournal> parse_journal(std::string_view text) {
  const std::size_t check_at = text.rfind("check ");
  if (check_at == std::string_view::npos || !text.starts_with(kFirstLine)) return std::nullopt;
  if (text.substr(check_at) != "check " + hex(crc32(text.substr(0, check_at))) + "\n")
    return std::nullopt;
  std::string_view rest = text.substr(kFirstLine.size(), check_at - kFirstLine.size());
  PadJournal journal;
  const auto identity = take_line(rest, "file");
  const auto size = take_line(rest, "size");
  const auto ctrl_z = yes_no(take_line(rest, "ctrl-z"));
  const auto created = yes_no(take_line(rest, "created"));
  if (!identity || identity->empty() || !size || !ctrl_z || !created || !rest.empty())
    return std::nullopt;
  const auto [end, error] =
      std::from_chars(size->data(), size->data() + size->size(), journal.former_size);
  if (error != std::errc() || end != size->data() + size->size()) return std::nullopt;
  journal.identity = std::string(*identity);
  journal.ctrl_z = *ctrl_z;
  journal.created = *created;
  return journal;
}

}  // namespace replypad
