// The dry run's file system: the real files read, every change held in memory.
#include "driver/dry_run.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "io/memory_source.hpp"
#include "texts/messages.hpp"

namespace replypad {

namespace {

// The error for a path the run holds as absent. Its kind is ErrorKind::missing, the kind the
// methods below test for when the real files lack a path.
Error missing_file() {
  return {ErrorKind::missing, msg::system_known(N_("No such file or directory"))};
}

// A file of the run's, in memory.
class HeldFile : public RandomAccessFile {
 public:
  // The bytes are shared with the map entry, not copied, so what is written through this handle is
  // what a later open_for_reading or appended() finds.
  HeldFile(std::shared_ptr<DryRunFiles::Held> held, std::string identity)
      : held_(std::move(held)), identity_(std::move(identity)) {}
  Result<std::uint64_t> size() override { return std::uint64_t{held_->bytes.size()}; }
  Status read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    // A read that reaches past the end is an error, not a short read: with 10 bytes held, 4 bytes
    // at offset 8 fail and the buffer stays untouched.
    if (offset + count > held_->bytes.size()) return Error::failure(msg::unexpected_end_of_file());
    std::memcpy(buffer, held_->bytes.data() + offset, count);
    return {};
  }
  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    std::string& data = held_->bytes;
    if (data.size() < offset) data.resize(offset, '\0');
    // Overwrites what is there and grows the file for the rest: with 10 bytes held, 4 bytes at
    // offset 8 replace the last 2 and leave 12. Beyond the end, the resize above has already
    // filled the gap with NULs, so the offset is in range here.
    data.replace(offset, std::min<std::size_t>(bytes.size(), data.size() - offset), bytes);
    return {};
  }
  Status truncate(std::uint64_t bytes) override {
    // A length above the present size extends the file with NULs.
    held_->bytes.resize(bytes);
    return {};
  }
  Status sync() override { return {}; }
  Status close() override { return {}; }
  std::string identity() override { return identity_; }

 private:
  std::shared_ptr<DryRunFiles::Held> held_;
  std::string identity_;
};

}  // namespace

std::string DryRunFiles::appended(const std::string& pad_path) const {
  const auto found = held_.find(pad_path);
  if (found == held_.end() || !found->second->exists) return {};
  const Held& held = *found->second;
  // From the first byte the run changed: a Ctrl-Z the template took the place of, or the end.
  const std::size_t from = std::min(held.former_size, held.bytes.size());
  std::size_t at = from;
  // "abc" and a Ctrl-Z make former_size 4. With "XY" written at offset 3 the file is "abcXY"; byte
  // 3 is no longer a Ctrl-Z, so the result starts there and is "XY", not "Y".
  if (from > 0 && held.former_ctrl_z && held.bytes[from - 1] != '\x1a') at = from - 1;
  return held.bytes.substr(at);
}

Result<std::unique_ptr<ByteSource>> DryRunFiles::open_for_reading(const std::string& path) {
  if (const auto found = held_.find(path); found != held_.end()) {
    if (!found->second->exists) return missing_file();
    return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(found->second->bytes));
  }
  return real_.open_for_reading(path);
}

Result<std::unique_ptr<ByteSource>> DryRunFiles::open_regular_file(const std::string& path) {
  // A held path needs no check of its kind: entries here stand for regular files or for absent
  // ones.
  if (held_.count(path) != 0) return open_for_reading(path);
  return real_.open_regular_file(path);
}

Result<std::string> DryRunFiles::read_private_file(const std::string& path, std::size_t max_bytes,
                                                   const std::string& owner_of) {
  if (const auto found = held_.find(path); found != held_.end()) {
    if (!found->second->exists) return missing_file();
    return found->second->bytes;
  }
  // An earlier run's journal is not this run's to take back: a dry run leaves it to a real one.
  const Result<std::string> real = real_.read_private_file(path, max_bytes, owner_of);
  // Only a plain absence passes without a trace. Any other outcome, an unreadable file included,
  // counts as a journal seen.
  if (!real && real.error().kind == ErrorKind::missing) return real;
  saw_journal_ = true;
  // An entry with exists false hides the file on disk, so create_private_file can then make the
  // run's own journal at the same path.
  auto gone = std::make_shared<Held>();
  gone->exists = false;
  held_[path] = std::move(gone);
  return missing_file();
}

Result<std::unique_ptr<RandomAccessFile>> DryRunFiles::create_private_file(
    const std::string& path) {
  if (const auto found = held_.find(path); found != held_.end() && found->second->exists)
    return Error{ErrorKind::exists, msg::system("File exists")};
  // The disk is asked only about paths with no entry; one held as absent may be created whatever
  // the disk has.
  if (held_.count(path) == 0) {
    const Result<PathKind> kind = real_.path_kind(path);
    if (kind && *kind != PathKind::missing)
      return Error{ErrorKind::exists, msg::system("File exists")};
  }
  auto held = std::make_shared<Held>();
  held_[path] = held;
  return std::unique_ptr<RandomAccessFile>(std::make_unique<HeldFile>(held, path));
}

Result<OpenedPad> DryRunFiles::open_pad(const std::string& path, PadOpen how) {
  // A reference into the map: a null pointer means the path is new here. Later openings find the
  // changed bytes and keep the first former_size, which appended() measures from.
  std::shared_ptr<Held>& held = held_[path];
  Created created = Created::no;
  if (!held) {
    held = std::make_shared<Held>();
    Result<std::unique_ptr<ByteSource>> source = real_.open_for_reading(path);
    if (source) {
      Result<std::string> bytes = read_whole(**source, std::numeric_limits<std::size_t>::max());
      if (!bytes) return bytes.error();
      held->bytes = std::move(*bytes);
    } else if (source.error().kind == ErrorKind::missing) {
      held->exists = false;
    } else {
      return source.error();
    }
    held->former_size = held->bytes.size();
    held->former_ctrl_z = !held->bytes.empty() && held->bytes.back() == '\x1a';
  }
  if (!held->exists) {
    if (how == PadOpen::existing) return missing_file();
    held->exists = true;
    created = Created::yes;
  }
  return OpenedPad{std::make_unique<HeldFile>(held, "dry-run:" + path), created};
}

Result<PathKind> DryRunFiles::path_kind(const std::string& path) {
  if (const auto found = held_.find(path); found != held_.end())
    return found->second->exists ? PathKind::regular : PathKind::missing;
  return real_.path_kind(path);
}

Status DryRunFiles::create_file(const std::string& path, std::string_view bytes) {
  // Creation goes through create_private_file, so a path that already exists is refused and not
  // overwritten.
  Result<std::unique_ptr<RandomAccessFile>> file = create_private_file(path);
  if (!file) return file.error();
  return (*file)->write_at(0, bytes);
}

Status DryRunFiles::remove_file(const std::string& path) {
  // The entry stays as a mark of absence; erasing it would let the file on disk show through
  // again.
  std::shared_ptr<Held>& held = held_[path];
  if (!held) held = std::make_shared<Held>();
  held->exists = false;
  held->bytes.clear();
  return {};
}

}  // namespace replypad
