// A template is appended whole or not at all; the file's former bytes are never lost.
#include "pad/pad_file.hpp"

namespace replypad {

namespace {
constexpr char kCtrlZ = 26;
// Large enough that a template is one write, small enough that a long quote stays in bounded
// memory.
constexpr std::size_t kFlushAt = 64 * 1024;
}  // namespace

std::unique_ptr<PadFile> PadFile::open(FileSystem& files, const std::string& path,
                                       IoStatus& status) {
  OpenedPad opened = files.open_pad(path);
  if (!opened.file) {
    status = opened.status;
    return nullptr;
  }
  std::uint64_t size = 0;
  status = opened.file->size(size);
  char last = 0;
  if (status && size > 0) status = opened.file->read_at(size - 1, &last, 1);
  if (!status) {
    // A file this run created and nobody filled goes again, while the lock is still held so
    // that a run waiting for it cannot append to it first.
    if (opened.created == Created::yes && size == 0) files.remove_file(path);
    opened.file->close();
    return nullptr;
  }
  const std::uint64_t append_at = (size > 0 && last == kCtrlZ) ? size - 1 : size;
  // A run that opened the new file before this one got the lock may have filled it: then it is
  // that run's file, and a failure here must put its bytes back rather than remove it.
  const Created created = size == 0 ? opened.created : Created::no;
  return std::unique_ptr<PadFile>(
      new PadFile(files, path, std::move(opened.file), created, size, append_at));
}

PadFile::PadFile(FileSystem& files, std::string path, std::unique_ptr<RandomAccessFile> file,
                 Created created, std::uint64_t former_size, std::uint64_t append_at)
    : files_(files),
      path_(std::move(path)),
      file_(std::move(file)),
      created_(created),
      former_size_(former_size),
      append_at_(append_at) {
  defer_interrupts_.emplace();
}

PadFile::~PadFile() {
  if (!closed_) roll_back();
}

void PadFile::write(std::string_view bytes) {
  if (!status_ || closed_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) flush();
}

void PadFile::flush() {
  if (!status_ || buffer_.empty()) return;
  status_ = file_->write_at(append_at_ + written_, buffer_);
  if (status_) written_ += buffer_.size();
  buffer_.clear();
}

IoStatus PadFile::commit() {
  if (closed_) return status_;
  flush();
  if (status_) status_ = file_->sync();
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

IoStatus PadFile::restore() {
  buffer_.clear();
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
  release();
  return result;
}

void PadFile::release() {
  // The lock goes with the file object, so the object goes too, not only the descriptor.
  file_->close();
  file_.reset();
  closed_ = true;
  defer_interrupts_.reset();
}

}  // namespace replypad
