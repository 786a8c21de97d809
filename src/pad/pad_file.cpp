// A template is appended whole or not at all; the file's former bytes are never lost, not even
// when the process is killed or the machine stops in the middle: the journal written before the
// first byte tells the next run what to put back.
#include "pad/pad_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "io/memory_source.hpp"
#include "pad/pad_journal.hpp"
#include "platform/environment.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// The buffer is large enough that a template is one write and a long quote takes few, small
// enough that the program stays in bounded memory, and a whole number of pages, so that once the
// first write has brought the end of the file to a page boundary every later write covers whole
// pages.
constexpr std::size_t kPageBytes = 4096;

// The bytes a take-back cuts off are copied out this many at a time.
constexpr std::size_t kCopyChunk = 256 * 1024;

// What reading the journal found: none, one that holds nothing (a run ended between making it
// and writing it, before it touched the PAD file), or a journal.
struct FoundJournal {
  bool none = true;
  bool empty = false;
  PadJournal journal;
};

bool all_zero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Reads the journal of `names`, trusted only as the user's own (see read_private_file).
Result<FoundJournal> read_journal(FileSystem& files, const PadNames& names,
                                  const std::string& owner_of) {
  const std::string& path = names.journal;
  const std::string& shown = names.journal_shown;
  Result<std::string> text = files.read_private_file(path, kJournalReadMax, owner_of);
  if (!text && text.error().kind == ErrorKind::missing) return FoundJournal{};
  if (!text) {
    const Message& reason = text.error().message;
    return reworded(text.error(), text.error().kind == ErrorKind::failed
                                      ? msg::journal_untrusted(shown, reason)
                                      : msg::cannot_read_journal(shown, reason));
  }
  // A journal is written in one write after it is made: a crash between the two leaves it
  // empty, or, on some file systems, as long as it was to be and all zeros; a rewrite's, longer
  // than a page, may have lost its first page alone. Its lines are in that page.
  if (all_zero(std::string_view(*text).substr(0, kJournalMax)))
    return FoundJournal{.none = false, .empty = true, .journal = {}};
  std::optional<PadJournal> journal = parse_journal(*text);
  if (!journal) return Error::failure(msg::journal_damaged(shown));
  return FoundJournal{.none = false, .empty = false, .journal = std::move(*journal)};
}

// Removes a journal; one that another run has just removed is gone as well. Once its name is
// gone the file counts as it stands: a directory that then fails to flush is no failure, for a
// rollback now would have no journal to finish it after a crash, while a journal that a machine
// stop brings back takes the file back with every byte it cuts off kept.
Status remove_journal_file(FileSystem& files, const std::string& journal) {
  Status status = files.remove_file(journal);
  if (!status && status.error().kind == ErrorKind::missing) status = {};
  if (status) (void)files.sync_directory_of(journal);
  return status;
}

// "<canonical PAD path>.torn-YYYYMMDD-HHMMSS", with "-2", "-3" ... when that is taken.
std::string torn_name(const PadNames& names, Clock& clock, int attempt) {
  const LocalDateTime now = clock.now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".torn-%04d%02d%02d-%02d%02d%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string name = names.canonical + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

// Copies bytes `from` to `to` of the locked PAD file into a new file beside it, private to the
// user and on the disk before anything is cut off: the path of that file.
Result<std::string> keep_torn_bytes(FileSystem& files, Clock& clock, RandomAccessFile& file,
                                    const PadNames& names, std::uint64_t from, std::uint64_t to) {
  Result<std::unique_ptr<RandomAccessFile>> torn = Error::failure(msg::nothing_written());
  std::string path;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    path = torn_name(names, clock, attempt);
    torn = files.create_private_file(path);
    if (torn || torn.error().kind != ErrorKind::exists) break;  // taken: the next name
  }
  if (!torn) return reworded(torn.error(), msg::cannot_keep_torn(path, torn.error().message));
  std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
  Status status;
  for (std::uint64_t at = from; status && at < to;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, to - at));
    status = file.read_at(at, chunk.get(), part);
    if (status) status = (*torn)->write_at(at - from, {chunk.get(), part});
    at += part;
  }
  if (status) status = (*torn)->sync();
  const Status closed = (*torn)->close();
  if (status) status = closed;
  if (status) status = files.sync_directory_of(path);
  if (!status) {
    (void)files.remove_file(path);
    return reworded(status.error(), msg::cannot_keep_torn(path, status.error().message));
  }
  return path;
}

// Puts the locked PAD file back as the journal of a run that died says, then removes the
// journal. Whatever is cut off is kept in a torn-bytes file first: the journal may be older than
// the user's last edit. `created`: that run had created the file, which then goes (`purpose`
// only) or is emptied for this run's append.
enum class TakeBack { only, before_append };

Status take_back(FileSystem& files, Clock& clock, RandomAccessFile& file, const PadNames& names,
                 TakeBack purpose, PadNotices& notices, bool& created, bool& removed) {
  const Result<FoundJournal> found = read_journal(files, names, names.pad);
  if (!found) return found.error();
  if (found->none) return {};
  const std::string& journal_name = names.journal;
  const std::string& shown = names.journal_shown;
  if (found->empty) {
    if (const Status status = remove_journal_file(files, journal_name); !status)
      return reworded(status.error(),
                      msg::cannot_remove_empty_journal(shown, status.error().message));
    notices.push_back(msg::removed_empty_journal(shown));
    return {};
  }
  const PadJournal& journal = found->journal;
  if (journal.identity != file.identity() || journal.path != names.canonical)
    return Error::failure(msg::journal_of_another_file(shown));
  if (!journal.finished) {
    // A rewrite changes the file only once its journal is whole on the disk.
    if (const Status status = remove_journal_file(files, journal_name); !status)
      return reworded(status.error(),
                      msg::cannot_remove_empty_journal(shown, status.error().message));
    notices.push_back(msg::removed_unfinished_journal(shown));
    return {};
  }
  const Result<std::uint64_t> size = file.size();
  if (!size) return size.error();
  // A rewrite may have left the file shorter than it was, never shorter than what it kept.
  const std::uint64_t kept_before = journal.rewrite ? journal.rewrite_at : journal.former_size;
  if (*size < kept_before) return Error::failure(msg::pad_shorter_than_journal(shown));
  // The run's own writes must not be stopped by a limit the dead run's writes were under.
  files.lift_file_size_limit();
  // Everything the take-back changes: the bytes past the former end, and the former Ctrl-Z's
  // place when something else stands there now; of a rewrite, all it may have written.
  std::uint64_t keep_from = kept_before;
  if (!journal.rewrite && journal.ctrl_z && journal.former_size > 0) {
    char last = kCtrlZ;
    if (const Status read = file.read_at(journal.former_size - 1, &last, 1); !read) return read;
    if (last != kCtrlZ) keep_from = journal.former_size - 1;
  }
  std::string torn;
  std::uint64_t kept_bytes = 0;
  if (*size > keep_from) {
    Result<std::string> kept = keep_torn_bytes(files, clock, file, names, keep_from, *size);
    if (!kept) return kept.error();
    torn = std::move(*kept);
    kept_bytes = *size - keep_from;
  }
  Status status;
  if (journal.created && purpose == TakeBack::only) {
    // The user had no PAD file before that run: none is left behind.
    status = files.remove_file(names.pad);
    if (status) status = files.sync_directory_of(names.pad);
    removed = status.ok();
  } else if (journal.rewrite) {
    status = file.write_at(journal.rewrite_at, journal.former_bytes);
    if (status) status = file.truncate(journal.former_size);
    if (status) status = file.sync();
  } else {
    status = file.truncate(journal.former_size);
    if (status && journal.ctrl_z && journal.former_size > 0)
      status = file.write_at(journal.former_size - 1, {&kCtrlZ, 1});
    if (status) status = file.sync();
  }
  if (status) status = remove_journal_file(files, journal_name);
  if (!status) return reworded(status.error(), msg::cannot_put_back(shown, status.error().message));
  created = journal.created;
  if (torn.empty())
    notices.push_back(msg::pad_put_back(names.pad, journal.former_size));
  else if (journal.rewrite)
    notices.push_back(
        msg::pad_put_back_from_rewrite(names.pad, journal.former_size, kept_bytes, torn));
  else
    notices.push_back(msg::pad_put_back_keeping(names.pad, journal.former_size, kept_bytes, torn));
  return {};
}

// Makes the journal and flushes its name to the disk. A journal that failed part way goes again;
// one that cannot go is told of, or the next run would take the file back by it unasked. A
// refusal to make it at all comes back as the system's words alone, with its kind: an append may
// go on without a journal.
Status write_journal(FileSystem& files, const PadNames& names, const PadJournal& record) {
  Status written = files.create_file(names.journal, journal_text(record));
  const bool made = written.ok();
  if (made) written = files.sync_directory_of(names.journal);
  if (written) return {};
  const auto cannot = [&] {
    return reworded(written.error(),
                    msg::cannot_write_journal(names.journal_shown, written.error().message));
  };
  // Not made: nothing to remove, and a name taken is not this run's journal anyway.
  if (!made && written.error().denied()) return written;
  if (!made && written.error().kind == ErrorKind::exists) return cannot();
  Status removed = files.remove_file(names.journal);
  if (!removed && removed.error().kind == ErrorKind::missing) removed = {};
  if (!removed)
    return Error::failure(msg::journal_left(names.journal_shown, written.error().message,
                                            removed.error().message, names.pad));
  return written.error().denied() ? written : cannot();
}

// The locked file's bytes, whole.
Result<std::string> read_all(RandomAccessFile& file) {
  const Result<std::uint64_t> size = file.size();
  if (!size) return size.error();
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  if (const Status read = file.read_at(0, bytes.data(), bytes.size()); !read) return read.error();
  return bytes;
}

// Writes `replacement` over the locked file, which holds `former` and has its journal: the
// bytes from `from` on, then the new end.
Status write_replacement(RandomAccessFile& file, std::string_view former,
                         std::string_view replacement, std::size_t from) {
  Status status;
  if (from < replacement.size()) status = file.write_at(from, replacement.substr(from));
  if (status && replacement.size() < former.size()) status = file.truncate(replacement.size());
  if (status) status = file.sync();
  return status;
}

}  // namespace

Result<PadNames> pad_names(FileSystem& files, const std::string& path) {
  Result<std::string> canonical = files.canonical_path(path);
  if (!canonical) return canonical.error();
  std::string journal = journal_path(*canonical);
  const std::string given_directory = directory_of(path);
  const std::string canonical_directory = directory_of(*canonical);
  const bool same_name =
      path.substr(given_directory.size()) == canonical->substr(canonical_directory.size());
  std::string beside = same_name ? given_directory : canonical_directory;
  std::string shown = beside + journal.substr(directory_of(journal).size());
  return PadNames{path, std::move(*canonical), std::move(journal), std::move(shown),
                  std::move(beside)};
}

Status check_pad_file(FileSystem& files, Clock& clock, const std::string& path,
                      PadNotices& notices) {
  Result<PathKind> kind = files.path_kind(path);
  if (!kind) return kind.error();
  switch (*kind) {
    case PathKind::missing:
    case PathKind::regular:
      break;
    case PathKind::directory:
      return Error::failure(msg::is_directory());
    case PathKind::other:
      return Error::failure(msg::not_regular_file());
  }
  // A file that cannot be written to, or created, is told before the question, not after it.
  if (const Status access = files.check_read_write(path); !access) return access;
  const Result<PadNames> found_names = pad_names(files, path);
  if (!found_names) return found_names.error();
  const PadNames& names = *found_names;

  bool journal_missing = false;  // then only its directory needs asking below
  if (*kind == PathKind::missing) {
    const Result<FoundJournal> found = read_journal(files, names, {});
    if (!found) return found.error();
    journal_missing = found->none;
    if (!found->none) {
      // A run makes its PAD file before its journal: a file there now is that run's, whose lock
      // the take-back below waits for.
      kind = files.path_kind(path);
      if (!kind) return kind.error();
    }
    if (!found->none && *kind == PathKind::missing) {
      // A journal whose PAD file is gone: of a run that created the file, nothing is lost with
      // it; of one that appended to a file that has gone since, the user must look.
      if (!found->empty && !found->journal.created)
        return Error::failure(msg::journal_without_pad(names.journal_shown));
      if (const Status status = remove_journal_file(files, names.journal); !status)
        return reworded(status.error(), msg::cannot_remove_empty_journal(names.journal_shown,
                                                                         status.error().message));
      notices.push_back(found->empty ? msg::removed_empty_journal(names.journal_shown)
                                     : msg::removed_journal_of_gone_file(names.journal_shown));
    }
  }
  if (*kind == PathKind::regular) {
    const Result<PathKind> journal_kind = files.path_kind(names.journal);
    journal_missing = journal_kind && *journal_kind == PathKind::missing;
    if (!journal_missing) {
      // Only a journal needs the lock; without one the file is left alone until the append.
      Result<OpenedPad> opened = files.open_pad(path, PadOpen::existing);
      if (!opened) return opened.error();
      const CatchInterrupts catching;
      bool created = false;
      bool removed = false;
      const Status status =
          take_back(files, clock, *opened->file, names, TakeBack::only, notices, created, removed);
      const Status closed = opened->file->close();
      if (!status) return status;
      if (!closed) return closed;
    }
  }
  // Told now, not after the append: without a journal a run that dies leaves a torn template.
  const Status room = journal_missing ? files.check_can_create(names.journal)
                                      : files.check_read_write(names.journal);
  if (!room && room.error().denied())
    notices.push_back(msg::appending_without_journal(names.journal_shown, room.error().message));
  return {};
}

Result<std::unique_ptr<PadFile>> PadFile::open(FileSystem& files, Clock& clock,
                                               const std::string& path, PadNotices& notices) {
  const Result<PadNames> found_names = pad_names(files, path);
  if (!found_names) return found_names.error();
  const PadNames& names = *found_names;
  Result<OpenedPad> opened = files.open_pad(path, PadOpen::create);
  if (!opened) return opened.error();
  RandomAccessFile& file = *opened->file;
  const CatchInterrupts catching;
  // A file this run created and nobody filled goes again on a failure, while the lock is still
  // held so that a run waiting for it cannot append to it first.
  auto give_up = [&](const Error& error) {
    const Result<std::uint64_t> size = file.size();
    if (opened->created == Created::yes && size && *size == 0) (void)files.remove_file(path);
    (void)file.close();
    return error;
  };
  bool created_before = false;
  bool removed = false;
  if (const Status taken = take_back(files, clock, file, names, TakeBack::before_append, notices,
                                     created_before, removed);
      !taken)
    return give_up(taken.error());
  const Result<std::uint64_t> found_size = file.size();
  if (!found_size) return give_up(found_size.error());
  const std::uint64_t size = *found_size;
  // The last two bytes: a Ctrl-Z the template overwrites, and the byte before the template.
  char tail[2] = {'\n', '\n'};
  const std::uint64_t tail_size = std::min<std::uint64_t>(size, 2);
  if (tail_size > 0)
    if (const Status read = file.read_at(size - tail_size, tail + 2 - tail_size, tail_size); !read)
      return give_up(read.error());
  const std::uint64_t append_at = (size > 0 && tail[1] == kCtrlZ) ? size - 1 : size;
  // A last line without its line end gets one, so that the template starts on a line of its own
  // and the host never reads its first command glued to the user's last line.
  const char before = append_at == size ? tail[1] : tail[0];
  const bool ends_line = append_at == 0 || before == '\n';
  // A run that opened the new file before this one got the lock may have filled it: then it is
  // that run's file, and a failure here must put its bytes back rather than remove it. A run
  // that died after creating it leaves it to be taken back as it had none.
  Created created = size == 0 ? opened->created : Created::no;
  if (size == 0 && created_before) created = Created::yes;

  const PadJournal record{.identity = file.identity(),
                          .path = names.canonical,
                          .former_size = size,
                          .ctrl_z = append_at < size,
                          .created = created == Created::yes};
  bool journaled = true;
  const Status written = write_journal(files, names, record);
  if (!written && written.error().denied()) {
    // A writable PAD file in a directory that is not: the append works as it always did.
    journaled = false;
    notices.push_back(msg::appending_without_journal(names.journal_shown, written.error().message));
  } else if (!written) {
    return give_up(written.error());
  }
  return std::unique_ptr<PadFile>(new PadFile(files, names, std::move(opened->file), created, size,
                                              append_at, journaled,
                                              ends_line ? std::string_view() : kCrLf));
}

Result<Rewritten> rewrite_pad_file(FileSystem& files, Clock& clock, const std::string& path,
                                   std::string_view expected, std::string_view replacement,
                                   PadNotices& notices) {
  const Result<PadNames> found_names = pad_names(files, path);
  if (!found_names) return found_names.error();
  const PadNames& names = *found_names;
  Result<OpenedPad> opened = files.open_pad(path, PadOpen::existing);
  if (!opened) return opened.error();
  RandomAccessFile& file = *opened->file;
  const CatchInterrupts catching;
  auto give_up = [&](Result<Rewritten> result) {
    const Status closed = file.close();
    if (result && !closed) return Result<Rewritten>(closed.error());
    return result;
  };
  bool created = false;
  bool removed = false;
  if (const Status taken =
          take_back(files, clock, file, names, TakeBack::before_append, notices, created, removed);
      !taken)
    return give_up(taken.error());
  const Result<std::string> former = read_all(file);
  if (!former) return give_up(former.error());
  // Another run's template, or another editor's change, since the copy was made: the copy is
  // not the whole of the file any longer.
  if (*former != expected) return give_up(Rewritten::changed_meanwhile);
  const auto differs =
      std::mismatch(former->begin(), former->end(), replacement.begin(), replacement.end());
  const auto from = static_cast<std::size_t>(differs.first - former->begin());
  if (from == former->size() && from == replacement.size()) return give_up(Rewritten::unchanged);
  if (former->size() - from > kRewriteBytesMax)
    return give_up(Error::failure(msg::rewrite_too_large(kRewriteBytesMax)));

  // Unlike an append's, a rewrite's journal is no choice: without it a run that dies in the
  // middle would leave the user's own lines half overwritten.
  const PadJournal record{.identity = file.identity(),
                          .path = names.canonical,
                          .former_size = former->size(),
                          .rewrite = true,
                          .rewrite_at = from,
                          .former_bytes = former->substr(from)};
  Status status = write_journal(files, names, record);
  if (!status && status.error().denied())
    return give_up(reworded(
        status.error(), msg::cannot_write_journal(names.journal_shown, status.error().message)));
  if (!status) return give_up(status.error());
  files.lift_file_size_limit();
  if (caught_interrupt()) status = Error{ErrorKind::interrupted, msg::interrupted()};
  if (status) status = write_replacement(file, *former, replacement, from);
  if (status) status = remove_journal_file(files, names.journal);
  if (!status) {
    // Back to the former bytes, and only then without the journal.
    Status restored = write_replacement(file, replacement, *former, from);
    if (restored) restored = remove_journal_file(files, names.journal);
    if (!restored)
      status = reworded(status.error(), msg::rollback_unfinished(restored.error().message,
                                                                 names.journal_shown, names.pad));
    return give_up(status.error());
  }
  return give_up(Rewritten::written);
}

PadFile::PadFile(FileSystem& files, PadNames names, std::unique_ptr<RandomAccessFile> file,
                 Created created, std::uint64_t former_size, std::uint64_t append_at,
                 bool journaled, std::string_view lead_in)
    : files_(files),
      names_(std::move(names)),
      file_(std::move(file)),
      created_(created),
      former_size_(former_size),
      append_at_(append_at),
      journaled_(journaled),
      lead_in_(lead_in) {
  catch_interrupts_.emplace();
}

PadFile::~PadFile() {
  if (!closed_) (void)roll_back();
}

void PadFile::write_and_flush(std::string_view bytes) {
  if (!status_ || closed_ || bytes.empty()) return;
  if (!buffer_) {
    // Not zeroed: a short template touches only the pages it fills.
    capacity_ = kFirstBufferBytes;
    buffer_.reset(new char[capacity_]);
    flush_at_ = capacity_ - static_cast<std::size_t>(append_at_ % kPageBytes);
    // The template's first bytes bring the line end the file's last line lacks.
    if (!lead_in_.empty()) std::memcpy(buffer_.get(), lead_in_.data(), lead_in_.size());
    buffered_ = lead_in_.size();
  }
  while (!bytes.empty()) {
    const std::size_t part = std::min(bytes.size(), flush_at_ - buffered_);
    std::memcpy(buffer_.get() + buffered_, bytes.data(), part);
    buffered_ += part;
    bytes.remove_prefix(part);
    if (buffered_ == flush_at_) {
      flush();
      if (!status_) {
        room_ = 0;
        return;
      }
      if (capacity_ < kBufferBytes) {
        // A long template: the rest in large buffers.
        capacity_ = kBufferBytes;
        buffer_.reset(new char[capacity_]);
      }
      flush_at_ = capacity_;
    }
  }
  room_ = flush_at_ - buffered_;
}

void PadFile::flush() {
  // An interrupt ends the append here, at the latest one flush after it came.
  if (status_ && caught_interrupt()) status_ = Error{ErrorKind::interrupted, msg::interrupted()};
  if (!status_ || buffered_ == 0) return;
  status_ = file_->write_at(append_at_ + written_, {buffer_.get(), buffered_});
  if (status_) written_ += buffered_;
  buffered_ = 0;
}

Status PadFile::commit() {
  if (closed_) return status_;
  flush();
  if (status_) status_ = file_->sync();
  // The journal's removal is the moment the template counts: a run that dies before it has its
  // template taken back by the next run.
  if (status_) status_ = remove_journal();
  if (!status_) {
    const Status restored = restore();
    if (!restored)
      status_ = reworded(status_.error(),
                         msg::not_put_back(status_.error().message, restored.error().message));
    return status_;
  }
  release();
  return status_;
}

Status PadFile::roll_back() {
  if (closed_) return {};
  return restore();
}

Status PadFile::remove_journal() {
  if (!journaled_) return {};
  const Status status = remove_journal_file(files_, names_.journal);
  if (status) journaled_ = false;
  return status;
}

Status PadFile::restore() {
  buffered_ = 0;
  // What the run wrote must come off whatever limit stopped it.
  files_.lift_file_size_limit();
  Status result;
  if (created_ == Created::yes) {
    // A file this run created goes again: the user had none before. It goes while the lock is
    // held, or a run waiting for the lock could append to it and lose its template with it; and
    // its name is gone from the disk before its journal, or a crash could leave a journal whose
    // file is gone.
    result = files_.remove_file(names_.pad);
    if (result) result = files_.sync_directory_of(names_.pad);
    if (!result) (void)file_->truncate(0);
  } else {
    result = file_->truncate(former_size_);
    if (result && append_at_ < former_size_) result = file_->write_at(append_at_, {&kCtrlZ, 1});
    if (result) result = file_->sync();
  }
  // Only once the file is back may the journal go; otherwise the next run puts it back.
  if (result) result = remove_journal();
  release();
  if (!result && journaled_)
    return reworded(result.error(), msg::rollback_unfinished(result.error().message,
                                                             names_.journal_shown, names_.pad));
  return result;
}

void PadFile::release() {
  // The lock goes with the file object, so the object goes too, not only the descriptor.
  (void)file_->close();
  file_.reset();
  closed_ = true;
  room_ = 0;
  catch_interrupts_.reset();
}

}  // namespace replypad
