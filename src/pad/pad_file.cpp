// A template is appended whole or not at all; the file's former bytes are never lost.
#include "pad/pad_file.hpp"

namespace replypad {

namespace {
constexpr char kCtrlZ = 26;
// Large enough that a template is one write, small enough that a long quote stays in bounded memory.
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
    opened.file->close();
    if (opened.created == Created::yes) files.remove_file(path);
    return nullptr;
  }
  const std::uint64_t append_at = (size > 0 && last == kCtrlZ) ? size - 1 : size;
  return std::unique_ptr<PadFile>(
      new PadFile(files, path, std::move(opened.file), opened.created, size, append_at));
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
  file_->close();
  closed_ = true;
  defer_interrupts_.reset();
  return status_;
}

void PadFile::roll_back() {
  if (!closed_) restore();
}

IoStatus PadFile::restore() {
  buffer_.clear();
  IoStatus result = file_->truncate(former_size_);
  if (result && append_at_ < former_size_) result = file_->write_at(append_at_, {&kCtrlZ, 1});
  if (result) result = file_->sync();
  file_->close();
  closed_ = true;
  // A file this run created goes again: the user had none before.
  if (result && created_ == Created::yes) result = files_.remove_file(path_);
  defer_interrupts_.reset();
  return result;
}

}  // namespace replypad
