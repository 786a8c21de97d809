// The only code that writes to the PAD file: a locked, buffered, all-or-nothing append, kept safe
// by a rollback journal even when the process dies in the middle.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/interrupts.hpp"
#include "texts/messages.hpp"
#include "texts/result.hpp"

namespace replypad {

// Lines for standard error that tell the user what the PAD layer did besides the append: a PAD
// file put back after an earlier run died, an append without its journal.
using PadNotices = std::vector<Message>;

// The names of one PAD file: as the user gave it, canonical (every link and spelling resolved),
// and its journal's, beside the canonical one so that every name of the file finds it.
struct PadNames {
  std::string pad;
  std::string canonical;
  std::string journal;
  // The journal as the user would reach it: beside the name given, when that is no link of its
  // own; else its canonical path. What the messages name.
  std::string journal_shown;
  // The directory, with its separator, by which the user reaches the files beside the PAD file:
  // the one given, or the canonical one when the name given is a link of its own.
  std::string beside;
};

Result<PadNames> pad_names(FileSystem& files, const std::string& path);

// Before the question: the PAD file must be a regular file the user may write, or not exist yet
// where it can be made, and an append that an earlier run left half done is taken back (`notices`
// says so; the bytes cut off are kept in a file beside it, named from `clock`). A journal is
// trusted only as the user's own. The error gives the reason when the file cannot be used.
Status check_pad_file(FileSystem& files, Clock& clock, const std::string& path,
                      PadNotices& notices);

enum class Rewritten {
  written,
  unchanged,          // the replacement is the file's bytes: nothing written
  changed_meanwhile,  // the file no longer holds the bytes expected: nothing written
};

// Puts `replacement` in place of the PAD file's bytes, all or nothing, when the file still holds
// `expected`: under the lock, after taking back what an earlier run left, with a journal of the
// former bytes from the first one it changes, so that a run that dies in the middle is taken
// back by the next one as an append is.
Result<Rewritten> rewrite_pad_file(FileSystem& files, Clock& clock, const std::string& path,
                                   std::string_view expected, std::string_view replacement,
                                   PadNotices& notices);

class PadFile {
 public:
  // Bytes gathered before a write to the file: first a few pages, which a short template (the
  // most of them) fills without a large mapping, then half a megabyte at a time.
  static constexpr std::size_t kFirstBufferBytes = 16 * 1024;
  static constexpr std::size_t kBufferBytes = 512 * 1024;

  // Opens `path` (creating it when it does not exist, never truncating it), waits for the
  // exclusive lock, takes back what a journal beside it says an earlier run left, writes the
  // journal of this append and finds the append point: over a trailing Ctrl-Z, else at the end.
  // A template that follows a last line without its line end starts with CR LF.
  static Result<std::unique_ptr<PadFile>> open(FileSystem& files, Clock& clock,
                                               const std::string& path, PadNotices& notices);

  ~PadFile();  // an append that was not committed is taken back
  PadFile(const PadFile&) = delete;
  PadFile& operator=(const PadFile&) = delete;

  // Appends bytes to the template. Buffered: the file sees them at flushes and at commit().
  // After a failure (a write, an interrupt) nothing more is taken.
  void write(std::string_view bytes) {
    // A piece that fits goes in without a call: a long quote is millions of them.
    if (bytes.size() < room_) {
      std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
      buffered_ += bytes.size();
      room_ -= bytes.size();
      return;
    }
    write_and_flush(bytes);
  }
  bool failed() const { return !status_; }

  // The buffer's free bytes, for a writer that puts bytes in place (a long quote): room() bytes
  // at space(), none before the first write() or after a failure; wrote(n), n < room(), adds
  // them to the template.
  char* space() { return buffer_.get() + buffered_; }
  std::size_t room() const { return room_; }
  void wrote(std::size_t count) {
    buffered_ += count;
    room_ -= count;
  }

  // Writes what is buffered, syncs, removes the journal and closes. On any failure, here or in
  // an earlier write, the file is put back to its former bytes and the first failure is returned.
  Status commit();

  // Puts the file back to its former bytes and closes it; the error says what is left to do
  // when that could not be finished.
  Status roll_back();

  // Where the template's first line begins in the file: after the line end that a last line
  // without one is given.
  std::uint64_t template_offset() const { return append_at_ + lead_in_.size(); }

 private:
  PadFile(FileSystem& files, PadNames names, std::unique_ptr<RandomAccessFile> file,
          Created created, std::uint64_t former_size, std::uint64_t append_at, bool journaled,
          std::string_view lead_in);
  void write_and_flush(std::string_view bytes);
  void flush();
  Status restore();
  Status remove_journal();
  void release();  // closes the file and gives up its lock

  FileSystem& files_;
  PadNames names_;
  std::unique_ptr<RandomAccessFile> file_;
  Created created_;
  std::uint64_t former_size_;
  std::uint64_t append_at_;   // where the template starts: former_size_, or one less over a Ctrl-Z
  bool journaled_;            // a journal beside the file holds the former size until the commit
  std::string_view lead_in_;  // CR LF when the file's last line lacks its line end
  std::uint64_t written_ = 0;
  std::unique_ptr<char[]> buffer_;  // made at the first write
  std::size_t buffered_ = 0;
  std::size_t flush_at_ = 0;  // the first flush ends on a page boundary of the file
  std::size_t capacity_ = 0;  // the buffer's size
  std::size_t room_ = 0;      // what write() may still take without a flush; 0 once it takes none
  Status status_;
  bool closed_ = false;
  // From the lock to the close an interrupt is noted and ends the append, which is taken back.
  std::optional<CatchInterrupts> catch_interrupts_;
};

}  // namespace replypad
