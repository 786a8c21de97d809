// The PAD journal's parser on any text: only the exact text a run writes is a journal, so what
// parses writes back as the very same bytes; and every journal a run could write reads back.
//
// The first byte chooses: 0, the rest parsed as it is; 1, the rest with its check line put right
// first (the CRC-32 of the lines before the first "check " line, or of all of it when there is
// none), so that a mutation reaches the fields instead of only breaking the check; 2, a journal
// made of fields (its identity, its path, 8 bytes of size, a byte of flags, a rewrite's former
// bytes) written and read back. A rewrite's journal whose former bytes were cut or changed reads
// as unfinished, with none of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "pad/pad_journal.hpp"

namespace {

using replypad::PadJournal;

std::string check_line(std::string_view body) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", replypad::crc32(body));
  return "check " + std::string(hex) + "\n";
}

std::string with_check_put_right(std::string text) {
  const std::size_t at = text.find("\ncheck ");
  if (at == std::string::npos) return text + check_line(text);
  const std::string body = text.substr(0, at + 1);
  const std::size_t end = text.find('\n', at + 1);
  return body + check_line(body) + (end == std::string::npos ? "" : text.substr(end + 1));
}

void check_round_trip(const std::string& text) {
  const std::optional<PadJournal> journal = replypad::parse_journal(text);
  if (!journal) return;
  FUZZ_CHECK(!journal->identity.empty() && !journal->path.empty());
  if (!journal->finished) {
    FUZZ_CHECK(journal->rewrite && journal->former_bytes.empty());
    return;
  }
  FUZZ_CHECK(text.size() <= replypad::kJournalMax + journal->former_bytes.size());
  FUZZ_CHECK(replypad::journal_text(*journal) == text);
  if (journal->rewrite)
    FUZZ_CHECK(journal->rewrite_at + journal->former_bytes.size() == journal->former_size);
}

PadJournal journal_from(replypad::fuzz::FuzzInput& input) {
  PadJournal journal;
  journal.identity = input.field();
  journal.path = input.field();
  for (int i = 0; i < 4; ++i) journal.former_size = journal.former_size << 16 | input.two_bytes();
  const std::uint8_t flags = input.byte();
  journal.ctrl_z = (flags & 1) != 0;
  journal.created = (flags & 2) != 0;
  if ((flags & 4) != 0) {
    journal.rewrite = true;
    journal.former_bytes = input.field();
    journal.rewrite_at = journal.former_size;
    journal.former_size += journal.former_bytes.size();
  }
  return journal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  const std::uint8_t how = input.byte() % 3;
  if (how == 2) {
    const PadJournal journal = journal_from(input);
    const std::string text = replypad::journal_text(journal);
    const std::optional<PadJournal> read = replypad::parse_journal(text);
    // The identity is a run's own (no line end, never empty) and the path a file's (never
    // empty); such a journal, short enough to be read whole, reads back as it was written.
    const bool writable = !journal.identity.empty() &&
                          journal.identity.find('\n') == std::string::npos &&
                          !journal.path.empty() &&
                          text.size() <= replypad::kJournalMax + journal.former_bytes.size() &&
                          journal.rewrite_at <= journal.former_size;
    if (writable) FUZZ_CHECK(read && *read == journal);
    check_round_trip(text);
    return 0;
  }
  std::string text = input.rest();
  // Far longer than any journal: only its length matters then, which a cut-off text keeps.
  if (text.size() > 2 * replypad::kJournalMax) text.resize(2 * replypad::kJournalMax);
  if (how == 1) text = with_check_put_right(std::move(text));
  check_round_trip(text);
  return 0;
}
