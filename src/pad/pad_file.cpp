// A template is appended whole or not at all; the file's former bytes are never lost, not even
// when the process is killed or the machine stops in the middle: the journal written before the
// first byte tells the next run what to put back.
#include "pad/pad_file.hpp"

#include <algorithm>
#include <cstring>

#include "io/memory_source.hpp"
#include "pad/pad_journal.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

// The buffer is large enough that a template is one write and a long quote takes few, small
// enough that the program stays in bounded memory, and a whole number of pages, so that once the
// first write has brought the end of the file to a page boundary every later write covers whole
// pages.
constexpr std::size_t kPageBytes = 4096;

// What reading the journal found: none, one that is there and holds nothing, or a journal.
struct FoundJournal {
  bool empty = false;
  std::optional<PadJournal> journal;
};

// Reads the journal beside `pad_path`, if there is one.
Result<FoundJournal> read_journal(FileSystem& files, const std::string& pad_path) {
  const std::string path = journal_path(pad_path);
  const Result<PathKind> kind = files.path_kind(path);
  if (!kind)
    return reworded(kind.error(), msg::cannot_look_for_journal(path, kind.error().message));
  if (*kind == PathKind::missing) return FoundJournal{};
  if (*kind != PathKind::regular) return Error::failure(msg::journal_not_a_file(path));
  Result<std::unique_ptr<ByteSource>> source = files.open_for_reading(path);
  Result<std::string> text = source ? read_whole(**source) : Result<std::string>(source.error());
  if (!text) return reworded(text.error(), msg::cannot_read_journal(path, text.error().message));
  if (text->empty()) return FoundJournal{.empty = true, .journal = std::nullopt};
  std::optional<PadJournal> journal = parse_journal(*text);
  if (!journal) return Error::failure(msg::journal_damaged(path));
  return FoundJournal{.empty = false, .journal = std::move(journal)};
}

// Puts the locked PAD file back as the journal of a run that died says, then removes the
// journal. `created` tells whether that run had created the file.
Status take_back(FileSystem& files, RandomAccessFile& file, const std::string& pad_path,
                 PadNotices& notices, bool& created) {
  const Result<FoundJournal> found = read_journal(files, pad_path);
  if (!found) return found.error();
  const std::string path = journal_path(pad_path);
  if (found->empty) {
    // A run that ended between making its journal and writing it, in one write: it had not
    // touched the PAD file, which a journal comes before. Nothing to put back.
    Status status = files.remove_file(path);
    if (status) status = files.sync_directory_of(path);
    if (!status)
      return reworded(status.error(),
                      msg::cannot_remove_empty_journal(path, status.error().message));
    notices.push_back(msg::removed_empty_journal(path));
    return {};
  }
  if (!found->journal) return {};
  const PadJournal& journal = *found->journal;
  if (journal.identity != file.identity())
    return Error::failure(msg::journal_of_another_file(path));
  const Result<std::uint64_t> size = file.size();
  if (!size) return size.error();
  if (*size < journal.former_size) return Error::failure(msg::pad_shorter_than_journal(path));
  Status status = file.truncate(journal.former_size);
  if (status && journal.ctrl_z && journal.former_size > 0)
    status = file.write_at(journal.former_size - 1, {&kCtrlZ, 1});
  if (status) status = file.sync();
  if (status) status = files.remove_file(path);
  if (status) status = files.sync_directory_of(path);
  if (!status) return reworded(status.error(), msg::cannot_put_back(path, status.error().message));
  created = journal.created;
  notices.push_back(msg::pad_put_back(pad_path, journal.former_size));
  return {};
}

}  // namespace

Status check_pad_file(FileSystem& files, const std::string& path, PadNotices& notices) {
  const std::string journal = journal_path(path);
  const Result<PathKind> kind = files.path_kind(path);
  if (!kind) return kind.error();
  switch (*kind) {
    case PathKind::missing: {
      // A journal that cannot be looked for must not be reported as one that is there.
      const Result<PathKind> journal_kind = files.path_kind(journal);
      if (!journal_kind)
        return reworded(journal_kind.error(),
                        msg::cannot_look_for_journal(journal, journal_kind.error().message));
      if (*journal_kind != PathKind::missing)
        return Error::failure(msg::journal_without_pad(journal));
      // It must be possible to create it: the user is not to answer for a file that cannot be.
      return files.check_read_write(path);
    }
    case PathKind::directory:
      return Error::failure(msg::is_directory());
    case PathKind::other:
      return Error::failure(msg::not_regular_file());
    case PathKind::regular:
      break;
  }
  // A file that cannot be written to is told before the question, not after it.
  if (const Status access = files.check_read_write(path); !access) return access;
  // Only a journal needs the lock; without one the file is left alone until the append.
  const Result<PathKind> journal_kind = files.path_kind(journal);
  if (journal_kind && *journal_kind == PathKind::missing) return {};
  Result<OpenedPad> opened = files.open_pad(path, PadOpen::existing);
  if (!opened) return opened.error();
  const CatchInterrupts catching;
  bool created = false;
  const Status status = take_back(files, *opened->file, path, notices, created);
  const Status closed = opened->file->close();
  return status ? closed : status;
}

Result<std::unique_ptr<PadFile>> PadFile::open(FileSystem& files, const std::string& path,
                                               PadNotices& notices) {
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
  if (const Status taken = take_back(files, file, path, notices, created_before); !taken)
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

  const std::string journal = journal_path(path);
  const PadJournal record{file.identity(), size, append_at < size, created == Created::yes};
  bool journaled = true;
  Status written = files.create_file(journal, journal_text(record));
  if (written) {
    written = files.sync_directory_of(journal);
    if (!written) (void)files.remove_file(journal);
  }
  if (!written && written.error().denied()) {
    // A writable PAD file in a directory that is not: the append works as it always did.
    journaled = false;
    notices.push_back(msg::appending_without_journal(journal, written.error().message));
  } else if (!written) {
    return give_up(
        reworded(written.error(), msg::cannot_write_journal(journal, written.error().message)));
  }
  return std::unique_ptr<PadFile>(new PadFile(files, path, std::move(opened->file), created, size,
                                              append_at, journaled,
                                              ends_line ? std::string_view() : kCrLf));
}

PadFile::PadFile(FileSystem& files, std::string path, std::unique_ptr<RandomAccessFile> file,
                 Created created, std::uint64_t former_size, std::uint64_t append_at,
                 bool journaled, std::string_view lead_in)
    : files_(files),
      path_(std::move(path)),
      file_(std::move(file)),
      created_(created),
      former_size_(former_size),
      append_at_(append_at),
      journaled_(journaled),
      lead_in_(lead_in) {
  catch_interrupts_.emplace();
}

PadFile::~PadFile() {
  if (!closed_) roll_back();
}

void PadFile::write_and_flush(std::string_view bytes) {
  if (!status_ || closed_ || bytes.empty()) return;
  if (!buffer_) {
    // Not zeroed: a short template touches only the pages it fills.
    buffer_.reset(new char[kBufferBytes]);
    flush_at_ = kBufferBytes - static_cast<std::size_t>(append_at_ % kPageBytes);
    // The template's first bytes bring the line end the file's last line lacks.
    std::memcpy(buffer_.get(), lead_in_.data(), lead_in_.size());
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
      flush_at_ = kBufferBytes;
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

void PadFile::roll_back() {
  // Nothing more can be done about a rollback that fails here: the journal stays, and the next
  // run or --recover takes the file back.
  if (!closed_) (void)restore();
}

Status PadFile::remove_journal() {
  if (!journaled_) return {};
  const std::string journal = journal_path(path_);
  Status status = files_.remove_file(journal);
  if (status) {
    journaled_ = false;
    status = files_.sync_directory_of(journal);
  }
  return status;
}

Status PadFile::restore() {
  buffered_ = 0;
  Status result;
  if (created_ == Created::yes) {
    // A file this run created goes again: the user had none before. It goes while the lock is
    // held, or a run waiting for the lock could append to it and lose its template with it.
    result = files_.remove_file(path_);
    if (!result) (void)file_->truncate(0);
  } else {
    result = file_->truncate(former_size_);
    if (result && append_at_ < former_size_) result = file_->write_at(append_at_, {&kCtrlZ, 1});
    if (result) result = file_->sync();
  }
  // Only once the file is back may the journal go; otherwise the next run puts it back.
  if (result) result = remove_journal();
  release();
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
