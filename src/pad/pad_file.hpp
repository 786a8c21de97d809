// The only code that touches the PAD file: a locked, buffered, all-or-nothing append.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "platform/interrupts.hpp"

namespace replypad {

class PadFile {
 public:
  // Opens `path` (creating it when it does not exist, never truncating it), waits for the
  // exclusive lock and finds the append point: over a trailing Ctrl-Z, else at the end.
  static std::unique_ptr<PadFile> open(FileSystem& files, const std::string& path,
                                       IoStatus& status);

  ~PadFile();  // an append that was not committed is taken back
  PadFile(const PadFile&) = delete;
  PadFile& operator=(const PadFile&) = delete;

  // Appends bytes to the template. Buffered: the file sees them at flushes and at commit().
  void write(std::string_view bytes);

  // Writes what is buffered, syncs and closes. On any failure, here or in an earlier write, the
  // file is put back to its former bytes and the first failure is returned.
  IoStatus commit();

  // Puts the file back to its former bytes and closes it.
  void roll_back();

 private:
  PadFile(FileSystem& files, std::string path, std::unique_ptr<RandomAccessFile> file,
          Created created, std::uint64_t former_size, std::uint64_t append_at);
  void flush();
  IoStatus restore();
  void release();  // closes the file and gives up its lock

  FileSystem& files_;
  std::string path_;
  std::unique_ptr<RandomAccessFile> file_;
  Created created_;
  std::uint64_t former_size_;
  std::uint64_t append_at_;  // where the template starts: former_size_, or one less over a Ctrl-Z
  std::uint64_t written_ = 0;
  std::string buffer_;
  IoStatus status_;
  bool closed_ = false;
  // From the lock to the close a Ctrl-C waits, so that it cannot cut the append in half.
  std::optional<DeferInterrupts> defer_interrupts_;
};

}  // namespace replypad
