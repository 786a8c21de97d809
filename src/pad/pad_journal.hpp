// The rollback journal of a PAD append: what the PAD file was before, kept beside it on disk
// until the template is whole, so that a run that died in the middle can be taken back later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace replypad {

struct PadJournal {
  std::string identity;  // the PAD file it belongs to (RandomAccessFile::identity)
  std::uint64_t former_size = 0;
  bool ctrl_z = false;   // the former last byte was a Ctrl-Z, which the template overwrites
  bool created = false;  // the run created the PAD file: before it there was none
  bool operator==(const PadJournal&) const = default;
};

// "<PAD file>-journal".
std::string journal_path(std::string_view pad_path);

// The journal's text: a few readable lines and a checksum of them.
std::string journal_text(const PadJournal& journal);

// The journal a text holds; nothing when it is damaged (cut, changed, or not a journal at all).
std::optional<PadJournal> parse_journal(std::string_view text);

}  // namespace replypad
