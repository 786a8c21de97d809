// In-memory files for the logic tests.
#include "support/fakes.hpp"

#include <algorithm>
#include <cstring>

#include "io/memory_source.hpp"
#include "texts/bytes.hpp"

namespace replypad::testing {

namespace {

// What ends a directory in a path.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
// On Windows a path may end its directory with either sign, so both count there.
constexpr const char* kSeparators = "/";
#endif

// Holds no bytes itself: every call goes to the file system's map by path, so a test sees each
// write at once and two handles on one path share their content.
class FakePad : public RandomAccessFile {
 public:
  // `locks`: the PAD file's lock, which only the PAD file itself takes.
  FakePad(FakeFileSystem& fs, std::string path, bool locks = true)
      : fs_(fs), path_(std::move(path)), locks_(locks) {
    if (locks_) fs_.pad_locked = true;
  }
  ~FakePad() override {
    // Needed for a handle dropped without close(); remove_file() reads this flag to tell whether a
    // file went while it was still locked.
    if (locks_) fs_.pad_locked = false;
  }

  Result<std::uint64_t> size() override { return std::uint64_t{data().size()}; }
  Status read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    // A read past the end fails whole and copies nothing: of 10 bytes, 2 at offset 8 succeed, 3
    // fail.
    if (offset + count > data().size()) return system_error("short read");
    std::memcpy(buffer, data().data() + offset, count);
    return {};
  }
  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    std::string& d = data();
    // Noted before the budget is looked at, so a write that then fails is listed too, with the
    // size asked for.
    fs_.pad_writes.emplace_back(offset, bytes.size());
    // Fills the gap first, so that from here on `offset` is at most the size; the subtractions
    // below would wrap and replace() would throw otherwise.
    if (offset > d.size()) d.resize(offset, '\0');
    std::size_t n = bytes.size();
    const bool grows = offset + n > d.size();
    // The disk is full for the PAD file: a file made beside it (the torn bytes) still fits.
    if (grows && fs_.write_budget && locks_) {
      // Bytes already there cost nothing, only growth does. With 10 bytes, a budget of 4 and
      // offset 8, room is 6: a write of 9 lands 6 bytes, 2 over old ones and 4 new, and leaves 14.
      const std::uint64_t room = d.size() + *fs_.write_budget - offset;
      if (n > room) {
        // Like a full disk: what fits lands, then the write fails.
        d.replace(offset, std::min<std::size_t>(d.size() - offset, room), bytes.substr(0, room));
        *fs_.write_budget = 0;
        return system_error("No space left on device");
      }
    }
    const std::size_t before = d.size();
    d.replace(offset, std::min(d.size() - offset, n), bytes);
    // Charges the growth alone: 5 bytes at offset 8 of 10 take 3 from the budget.
    if (fs_.write_budget && locks_) *fs_.write_budget -= d.size() - before;
    return {};
  }
  Status truncate(std::uint64_t bytes) override {
    data().resize(bytes);
    return {};
  }
  Status sync() override {
    // Only the sync reports failure; the bytes written before it stay in the map.
    if (fs_.fail_sync) return system_error("Input/output error");
    return {};
  }
  // Closing gives up the lock, as closing the descriptor does.
  Status close() override {
    if (locks_) fs_.pad_locked = false;
    return {};
  }
  std::string identity() override { return path_; }

 private:
  // The lookup makes an empty entry when the path is gone, so using a handle after remove_file()
  // brings the file back.
  std::string& data() { return fs_.files[path_]; }
  FakeFileSystem& fs_;
  std::string path_;
  bool locks_;
};

}  // namespace

Result<std::unique_ptr<ByteSource>> FakeFileSystem::open_for_reading(const std::string& path) {
  auto it = files.find(path);
  // Checked before `unreadable`, so a path listed there must also be in `files` to be denied.
  if (it == files.end()) return system_error("No such file or directory", ErrorKind::missing);
  if (unreadable.count(path)) return system_error("Permission denied", ErrorKind::denied);
  return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(it->second));
}

Result<OpenedPad> FakeFileSystem::open_pad(const std::string& path, PadOpen how) {
  if (how == PadOpen::existing && !files.count(path))
    return system_error("No such file or directory");
  // Has to be settled before the next line, which makes the entry and so would hide that the file
  // is new.
  const Created created = files.count(path) ? Created::no : Created::yes;
  files[path];
  return OpenedPad{std::make_unique<FakePad>(*this, path), created};
}

Result<std::string> FakeFileSystem::read_private_file(const std::string& path,
                                                      std::size_t max_bytes, const std::string&) {
  const auto it = files.find(path);
  if (it == files.end()) return system_error("No such file or directory", ErrorKind::missing);
  if (const auto refused = untrusted.find(path); refused != untrusted.end())
    return Error::failure(msg::not_trusted(refused->second));
  // A file of exactly `max_bytes` is still accepted.
  if (it->second.size() > max_bytes)
    return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
  return it->second;
}

Result<std::unique_ptr<RandomAccessFile>> FakeFileSystem::create_private_file(
    const std::string& path) {
  if (files.count(path)) return system_error("File exists", ErrorKind::exists);
  files[path];
  // Without the lock the handle leaves `pad_locked` alone and is not held to `write_budget`, but
  // its writes still show up in `pad_writes`.
  return std::unique_ptr<RandomAccessFile>(std::make_unique<FakePad>(*this, path, false));
}

Result<PathKind> FakeFileSystem::path_kind(const std::string& path) {
  return files.count(path) ? PathKind::regular : PathKind::missing;
}

Status FakeFileSystem::create_file(const std::string& path, std::string_view bytes) {
  // An existing file is reported as such even when `journal_denied` is set.
  if (files.count(path)) return system_error("File exists", ErrorKind::exists);
  if (journal_denied) return system_error("Permission denied", ErrorKind::denied);
  files[path] = std::string(bytes);
  return {};
}

std::string FakeFileSystem::find_ignoring_case(const std::string& path) {
  ++case_searches;
  const std::size_t slash = path.find_last_of(kSeparators);
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (const auto& [name, bytes] : files) {
    const std::size_t s = name.find_last_of(kSeparators);
    const std::string name_dir = s == std::string::npos ? "" : name.substr(0, s + 1);
    // The directory must match exactly and only the name may differ in case: "/a/reply.pad" finds
    // "/a/REPLY.PAD" but not "/A/reply.pad". The first match in map order wins, even over an exact
    // one.
    if (name_dir == dir && equal_ignoring_case(name, path)) return name;
  }
  return {};
}

}  // namespace replypad::testing
