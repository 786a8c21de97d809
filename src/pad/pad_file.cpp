// A template is appended whole or not at all; the file's former bytes are never lost, not even
// when the process is killed or the machine stops in the middle: the journal written before the
// first byte tells the next run what to put back.
#include "pad/pad_file.hpp"

#include <algorithm>
#include <cstring>

#include "io/memory_source.hpp"
#include "pad/pad_journal.hpp"

namespace replypad {

namespace {

constexpr char kCtrlZ = 26;
// The buffer is large enough that a template is one write and a long quote takes few, small
// enough that the program stays in bounded memory, and a whole number of pages, so that once the
// first write has brought the end of the file to a page boundary every later write covers whole
// pages.
constexpr std::size_t kPageBytes = 4096;

IoStatus failure(std::string reason) { return IoStatus::failure(std::move(reason)); }

std::string check_advice(const std::string& journal) {
  return "; check the end of the PAD file, then remove '" + journal + "'";
}

// Reads the journal beside `pad_path`, if there is one. `empty`: it is there and holds nothing.
IoStatus read_journal(FileSystem& files, const std::string& pad_path,
                      std::optional<PadJournal>& journal, bool& empty) {
  const std::string path = journal_path(pad_path);
  IoStatus status;
  const PathKind kind = files.path_kind(path, status);
  if (!status) return failure("cannot look for its journal '" + path + "': " + status.reason);
  if (kind == PathKind::missing) return {};
  if (kind != PathKind::regular) return failure("its journal '" + path + "' is not a file");
  auto source = files.open_for_reading(path, status);
  if (!source) return failure("cannot read its journal '" + path + "': " + status.reason);
  const std::string text = read_whole(*source, status);
  if (!status) return failure("cannot read its journal '" + path + "': " + status.reason);
  empty = text.empty();
  if (empty) return {};
  journal = parse_journal(text);
  if (!journal) return failure("its journal '" + path + "' is damaged" + check_advice(path));
  return {};
}

// Puts the locked PAD file back as the journal of a run that died says, then removes the
// journal. `created` tells whether that run had created the file.
IoStatus take_back(FileSystem& files, RandomAccessFile& file, const std::string& pad_path,
                   PadNotices& notices, bool& created) {
  std::optional<PadJournal> journal;
  bool empty = false;
  IoStatus status = read_journal(files, pad_path, journal, empty);
  const std::string path = journal_path(pad_path);
  if (status && empty) {
    // A run that ended between making its journal and writing it, in one write: it had not
    // touched the PAD file, which a journal comes before. Nothing to put back.
    status = files.remove_file(path);
    if (status) status = files.sync_directory_of(path);
    if (!status) return failure("cannot remove its empty journal '" + path + "': " + status.reason);
    notices.push_back("replypad: removed the empty journal '" + path +
                      "' of a run that ended before it wrote to the PAD file");
    return {};
  }
  if (!status || !journal) return status;
  if (journal->identity != file.identity())
    return failure("its journal '" + path +
                   "' is of another file (the PAD file was replaced since)" + check_advice(path));
  std::uint64_t size = 0;
  status = file.size(size);
  if (!status) return status;
  if (size < journal->former_size)
    return failure("it is shorter than its journal '" + path + "' says" + check_advice(path));
  status = file.truncate(journal->former_size);
  if (status && journal->ctrl_z && journal->former_size > 0)
    status = file.write_at(journal->former_size - 1, {&kCtrlZ, 1});
  if (status) status = file.sync();
  if (status) status = files.remove_file(path);
  if (status) status = files.sync_directory_of(path);
  if (!status)
    return failure("cannot put it back as its journal '" + path + "' says: " + status.reason);
  created = journal->created;
  notices.push_back("replypad: the PAD file '" + pad_path + "' was put back to its former " +
                    std::to_string(journal->former_size) +
                    " bytes: an earlier run ended in the middle of a template");
  return {};
}

}  // namespace

IoStatus check_pad_file(FileSystem& files, const std::string& path, PadNotices& notices) {
  IoStatus status;
  const std::string journal = journal_path(path);
  switch (files.path_kind(path, status)) {
    case PathKind::missing: {
      // A journal that cannot be looked for must not be reported as one that is there.
      const PathKind journal_kind = files.path_kind(journal, status);
      if (!status)
        return failure("cannot look for its journal '" + journal + "': " + status.reason);
      if (journal_kind != PathKind::missing)
        return failure("it does not exist, yet its journal '" + journal + "' does" +
                       check_advice(journal));
      return {};
    }
    case PathKind::directory:
      return failure("Is a directory");
    case PathKind::other:
      return status ? failure("not a regular file") : status;
    case PathKind::regular:
      break;
  }
  // Only a journal needs the lock; without one the file is left alone until the append.
  if (files.path_kind(journal, status) == PathKind::missing && status) return {};
  OpenedPad opened = files.open_pad(path, PadOpen::existing);
  if (!opened.file) return opened.status;
  const CatchInterrupts catching;
  bool created = false;
  status = take_back(files, *opened.file, path, notices, created);
  const IoStatus closed = opened.file->close();
  return status ? closed : status;
}

std::unique_ptr<PadFile> PadFile::open(FileSystem& files, const std::string& path, IoStatus& status,
                                       PadNotices& notices) {
  OpenedPad opened = files.open_pad(path, PadOpen::create);
  if (!opened.file) {
    status = opened.status;
    return nullptr;
  }
  RandomAccessFile& file = *opened.file;
  const CatchInterrupts catching;
  // A file this run created and nobody filled goes again on a failure, while the lock is still
  // held so that a run waiting for it cannot append to it first.
  auto give_up = [&] {
    std::uint64_t size = 1;
    if (opened.created == Created::yes && file.size(size) && size == 0) files.remove_file(path);
    file.close();
    return nullptr;
  };
  bool created_before = false;
  status = take_back(files, file, path, notices, created_before);
  if (!status) return give_up();
  std::uint64_t size = 0;
  status = file.size(size);
  char last = 0;
  if (status && size > 0) status = file.read_at(size - 1, &last, 1);
  if (!status) return give_up();
  const std::uint64_t append_at = (size > 0 && last == kCtrlZ) ? size - 1 : size;
  // A run that opened the new file before this one got the lock may have filled it: then it is
  // that run's file, and a failure here must put its bytes back rather than remove it. A run
  // that died after creating it leaves it to be taken back as it had none.
  Created created = size == 0 ? opened.created : Created::no;
  if (size == 0 && created_before) created = Created::yes;

  const std::string journal = journal_path(path);
  const PadJournal record{file.identity(), size, append_at < size, created == Created::yes};
  bool journaled = true;
  IoStatus written = files.create_file(journal, journal_text(record));
  if (written) {
    written = files.sync_directory_of(journal);
    if (!written) files.remove_file(journal);
  }
  if (!written && written.denied) {
    // A writable PAD file in a directory that is not: the append works as it always did.
    journaled = false;
    notices.push_back("replypad: warning: cannot write the journal '" + journal + "' (" +
                      written.reason + "); appending to the PAD file without it");
  } else if (!written) {
    status = failure("cannot write its journal '" + journal + "': " + written.reason);
    return give_up();
  }
  return std::unique_ptr<PadFile>(
      new PadFile(files, path, std::move(opened.file), created, size, append_at, journaled));
}

PadFile::PadFile(FileSystem& files, std::string path, std::unique_ptr<RandomAccessFile> file,
                 Created created, std::uint64_t former_size, std::uint64_t append_at,
                 bool journaled)
    : files_(files),
      path_(std::move(path)),
      file_(std::move(file)),
      created_(created),
      former_size_(former_size),
      append_at_(append_at),
      journaled_(journaled) {
  catch_interrupts_.emplace();
}

PadFile::~PadFile() {
  if (!closed_) roll_back();
}

void PadFile::write_and_flush(std::string_view bytes) {
  if (!status_ || closed_) return;
  if (!buffer_) {
    // Not zeroed: a short template touches only the pages it fills.
    buffer_.reset(new char[kBufferBytes]);
    flush_at_ = kBufferBytes - static_cast<std::size_t>(append_at_ % kPageBytes);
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
  if (status_ && caught_interrupt()) status_ = failure("interrupted");
  if (!status_ || buffered_ == 0) return;
  status_ = file_->write_at(append_at_ + written_, {buffer_.get(), buffered_});
  if (status_) written_ += buffered_;
  buffered_ = 0;
}

IoStatus PadFile::commit() {
  if (closed_) return status_;
  flush();
  if (status_) status_ = file_->sync();
  // The journal's removal is the moment the template counts: a run that dies before it has its
  // template taken back by the next run.
  if (status_) status_ = remove_journal();
  if (!status_) {
    const IoStatus restored = restore();
    if (!restored) status_.reason += "; the file could not be put back: " + restored.reason;
    return status_;
  }
  release();
  return status_;
}

void PadFile::roll_back() {
  if (!closed_) restore();
}

IoStatus PadFile::remove_journal() {
  if (!journaled_) return {};
  const std::string journal = journal_path(path_);
  IoStatus status = files_.remove_file(journal);
  if (status) {
    journaled_ = false;
    status = files_.sync_directory_of(journal);
  }
  return status;
}

IoStatus PadFile::restore() {
  buffered_ = 0;
  IoStatus result;
  if (created_ == Created::yes) {
    // A file this run created goes again: the user had none before. It goes while the lock is
    // held, or a run waiting for the lock could append to it and lose its template with it.
    result = files_.remove_file(path_);
    if (!result) file_->truncate(0);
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
  file_->close();
  file_.reset();
  closed_ = true;
  room_ = 0;
  catch_interrupts_.reset();
}

}  // namespace replypad
