// In-memory files for the logic tests.
#include "support/fakes.hpp"

#include <algorithm>
#include <cstring>

#include "io/memory_source.hpp"

namespace replypad::testing {

namespace {

// What ends a directory in a path.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

class FakePad : public RandomAccessFile {
 public:
  FakePad(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    fs_.pad_locked = true;
  }
  ~FakePad() override { fs_.pad_locked = false; }

  IoStatus size(std::uint64_t& bytes) override {
    bytes = data().size();
    return {};
  }
  IoStatus read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    if (offset + count > data().size()) return IoStatus::failure("short read");
    std::memcpy(buffer, data().data() + offset, count);
    return {};
  }
  IoStatus write_at(std::uint64_t offset, std::string_view bytes) override {
    std::string& d = data();
    fs_.pad_writes.emplace_back(offset, bytes.size());
    if (offset > d.size()) d.resize(offset, '\0');
    std::size_t n = bytes.size();
    const bool grows = offset + n > d.size();
    if (grows && fs_.write_budget) {
      const std::uint64_t room = d.size() + *fs_.write_budget - offset;
      if (n > room) {
        // Like a full disk: what fits lands, then the write fails.
        d.replace(offset, std::min<std::size_t>(d.size() - offset, room), bytes.substr(0, room));
        *fs_.write_budget = 0;
        return IoStatus::failure("No space left on device");
      }
    }
    const std::size_t before = d.size();
    d.replace(offset, std::min(d.size() - offset, n), bytes);
    if (fs_.write_budget) *fs_.write_budget -= d.size() - before;
    return {};
  }
  IoStatus truncate(std::uint64_t bytes) override {
    data().resize(bytes);
    return {};
  }
  IoStatus sync() override {
    return fs_.fail_sync ? IoStatus::failure("Input/output error") : IoStatus{};
  }
  // Closing gives up the lock, as closing the descriptor does.
  IoStatus close() override {
    fs_.pad_locked = false;
    return {};
  }
  std::string identity() override { return path_; }

 private:
  std::string& data() { return fs_.files[path_]; }
  FakeFileSystem& fs_;
  std::string path_;
};

}  // namespace

std::unique_ptr<ByteSource> FakeFileSystem::open_for_reading(const std::string& path,
                                                             IoStatus& status) {
  auto it = files.find(path);
  if (it == files.end()) {
    status = IoStatus::failure("No such file or directory");
    return nullptr;
  }
  status = IoStatus::success();
  return std::make_unique<MemorySource>(it->second);
}

OpenedPad FakeFileSystem::open_pad(const std::string& path, PadOpen how) {
  OpenedPad opened;
  if (how == PadOpen::existing && !files.count(path)) {
    opened.status = IoStatus::failure("No such file or directory");
    return opened;
  }
  opened.created = files.count(path) ? Created::no : Created::yes;
  files[path];
  opened.file = std::make_unique<FakePad>(*this, path);
  return opened;
}

PathKind FakeFileSystem::path_kind(const std::string& path, IoStatus& status) {
  status = IoStatus::success();
  return files.count(path) ? PathKind::regular : PathKind::missing;
}

IoStatus FakeFileSystem::create_file(const std::string& path, std::string_view bytes) {
  if (files.count(path)) return IoStatus::failure("File exists");
  if (journal_denied) {
    IoStatus status = IoStatus::failure("Permission denied");
    status.denied = true;
    return status;
  }
  files[path] = std::string(bytes);
  return {};
}

std::string FakeFileSystem::find_ignoring_case(const std::string& path) {
  ++case_searches;
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::size_t slash = path.find_last_of(kSeparators);
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (const auto& [name, bytes] : files) {
    const std::size_t s = name.find_last_of(kSeparators);
    const std::string name_dir = s == std::string::npos ? "" : name.substr(0, s + 1);
    if (name_dir == dir && lower(name) == lower(path)) return name;
  }
  return {};
}

}  // namespace replypad::testing
