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
  std::string path;      // the PAD file's canonical path when the journal was written
  std::uint64_t former_size = 0;
  bool ctrl_z = false;   // the former last byte was a Ctrl-Z, which the template overwrites
  bool created = false;  // the run created the PAD file: before it there was none
  // A rewrite (the file put back from the copy an editor changed) keeps the file's former bytes
  // from the first one it changes to the former end; an append keeps none.
  bool rewrite = false;
  std::uint64_t rewrite_at = 0;  // former_size - former_bytes.size()
  std::string former_bytes = {};
  // False for a rewrite's journal whose former bytes did not all reach the disk (they are then
  // left out): the run died while making it, and so before it changed the file.
  bool finished = true;
  bool operator==(const PadJournal&) const = default;
};

// The longest journal a run writes for an append, its lines without a rewrite's bytes.
inline constexpr std::size_t kJournalMax = 4096;
// The most of its former bytes that a rewrite keeps in its journal: one that would change more
// is not made.
inline constexpr std::size_t kRewriteBytesMax = 32 * 1024 * 1024;
// And so the most of a journal that is ever read.
inline constexpr std::size_t kJournalReadMax = kJournalMax + kRewriteBytesMax;

// The journal of the PAD file whose canonical path is `canonical_pad_path`: beside it,
// "<name>-journal", so that every name of one file finds the one journal. A name too long for
// that gets the first bytes of the name, "~", a checksum of the whole name and "-journal".
std::string journal_path(std::string_view canonical_pad_path);

// The journal's text: a few readable lines and a checksum of them; a rewrite's former bytes
// after them, with a checksum of their own among the lines.
std::string journal_text(const PadJournal& journal);

// The journal a text holds; nothing when it is damaged (cut, changed, not in the form a run
// writes, or not a journal at all).
std::optional<PadJournal> parse_journal(std::string_view text);

// The CRC-32 of zlib and of every other tool, which the journal's last line holds.
std::uint32_t crc32(std::string_view bytes);

}  // namespace replypad
