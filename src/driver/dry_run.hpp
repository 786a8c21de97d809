// A run that changes nothing: the files it would write are kept in memory, and the template it
// would append is shown instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace replypad {

// The file system as a run sees it, with every change kept in memory: reads go to the real
// files until the run has changed them here, and no journal of an earlier run is seen (that one
// is for a real run, or --recover, to take back).
class DryRunFiles : public FileSystem {
 public:
  explicit DryRunFiles(FileSystem& real) : real_(real) {}

  // The bytes the run appended to `pad_path`, the PAD file as it would be after the run less
  // what it was before; empty when the run wrote nothing.
  std::string appended(const std::string& pad_path) const;
  // Whether a journal of an earlier run lies beside a PAD file the run opened.
  bool saw_journal() const { return saw_journal_; }

  Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string& path) override;
  Result<std::unique_ptr<ByteSource>> open_regular_file(const std::string& path) override;
  Result<std::string> canonical_path(const std::string& path) override {
    return real_.canonical_path(path);
  }
  std::string find_executable(const std::string& name,
                              const std::vector<std::string>& directories) override {
    return real_.find_executable(name, directories);
  }
  Result<std::string> read_private_file(const std::string& path, std::size_t max_bytes,
                                        const std::string& owner_of) override;
  Result<std::unique_ptr<RandomAccessFile>> create_private_file(const std::string& path) override;
  void lift_file_size_limit() override {}
  Result<OpenedPad> open_pad(const std::string& path, PadOpen how) override;
  Result<PathKind> path_kind(const std::string& path) override;
  Status check_read_write(const std::string& path) override {
    // What a run would be refused is told as a run tells it.
    return real_.check_read_write(path);
  }
  Status create_file(const std::string& path, std::string_view bytes) override;
  Status sync_directory_of(const std::string&) override { return {}; }
  std::string find_ignoring_case(const std::string& path) override {
    return real_.find_ignoring_case(path);
  }
  Status remove_file(const std::string& path) override;
  bool same_file(const std::string& first, const std::string& second) override {
    return real_.same_file(first, second);
  }

  // A file as the run has left it here; none: as on disk.
  struct Held {
    bool exists = true;
    std::string bytes;
    std::size_t former_size = 0;  // of a PAD file, what it held when the run opened it
    bool former_ctrl_z = false;   // and whether that ended in a Ctrl-Z
  };

 private:
  FileSystem& real_;
  std::map<std::string, std::shared_ptr<Held>> held_;
  bool saw_journal_ = false;
};

}  // namespace replypad
