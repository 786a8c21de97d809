// The UTF-8 copy of the PAD file: made private beside it, put back under the PAD file's lock
// with a journal, and kept whenever putting it back would lose or garble a byte.
#include "driver/pad_copy.hpp"

#include "io/memory_source.hpp"
#include "pad/pad_journal.hpp"
#include "platform/environment.hpp"

namespace replypad {

namespace {

// "<PAD file>.utf8.txt" beside it, with "-2", "-3" ... before ".txt" when a kept one is there.
std::string copy_name(const PadNames& names, int attempt) {
  std::string name =
      names.beside + names.canonical.substr(directory_of(names.canonical).size()) + ".utf8";
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".txt";
}

// A copy holds each character in at most three bytes for the PAD file's two, and what was
// typed besides.
std::size_t copy_read_max(const PadCopy& copy) { return 3 * copy.original.size() + (64 << 20); }

Status write_copy(RandomAccessFile& file, std::string_view text) {
  Status status = file.write_at(0, text);
  if (status) status = file.sync();
  const Status closed = file.close();
  return status ? closed : status;
}

// A warning, not an error: the editor still gets the PAD file, as without the copy.
std::optional<PadCopy> no_copy(Run& run, std::string_view path, const Message& reason) {
  run.notices.push_back(msg::cannot_make_copy(path, reason));
  return std::nullopt;
}

// The copy as the editor left it: a regular file, whatever access an editor that saved it anew
// gave it (the user's umask, a directory's inherited access list), read to a bound.
Result<std::string> read_copy(FileSystem& files, const std::string& path, std::size_t max_bytes) {
  Result<std::unique_ptr<ByteSource>> source = files.open_regular_file(path);
  if (!source) return source.error();
  return read_whole(**source, max_bytes);
}

// Removes the copy, and the backup an editor made of it ("<copy>~", joe's and Emacs's) when that
// holds the copy as it was made, bytes that are in the PAD file anyway.
void remove_copy(FileSystem& files, const PadCopy& copy) {
  (void)files.remove_file(copy.path);
  const std::string backup = copy.path + "~";
  const Result<std::string> kept = read_copy(files, backup, copy.copy.utf8.size());
  if (kept && *kept == copy.copy.utf8) (void)files.remove_file(backup);
}

}  // namespace

std::optional<PadCopy> make_pad_copy(Run& run) {
  FileSystem& files = run.services.files;
  const std::string& pad = run.state.pad_path;
  const Result<PadNames> names = pad_names(files, pad);
  if (!names) return no_copy(run, pad, names.error().message);
  Result<std::unique_ptr<ByteSource>> source = files.open_for_reading(pad);
  if (!source) return no_copy(run, pad, source.error().message);
  // Whatever is put back must fit in the journal that keeps the former bytes.
  Result<std::string> bytes = read_whole(**source, kRewriteBytesMax);
  if (!bytes) return no_copy(run, pad, bytes.error().message);

  PadCopy copy{.path = {}, .original = std::move(*bytes), .copy = {}};
  copy.copy = make_working_copy(copy.original);
  Result<std::unique_ptr<RandomAccessFile>> created = Error::failure(msg::nothing_written());
  for (int attempt = 1; attempt <= 100; ++attempt) {
    copy.path = copy_name(*names, attempt);
    created = files.create_private_file(copy.path);
    if (created || created.error().kind != ErrorKind::exists) break;  // taken: the next name
  }
  if (!created) return no_copy(run, copy.path, created.error().message);
  if (const Status written = write_copy(**created, copy.copy.utf8); !written) {
    (void)files.remove_file(copy.path);
    return no_copy(run, copy.path, written.error().message);
  }
  return copy;
}

Status put_pad_copy_back(Run& run, const PadCopy& copy) {
  FileSystem& files = run.services.files;
  const std::string& pad = run.state.pad_path;
  auto kept = [&](const Error& error) {
    return reworded(error, msg::copy_kept(copy.path, error.message, pad));
  };
  const Result<std::string> edited = read_copy(files, copy.path, copy_read_max(copy));
  if (!edited) return kept(edited.error());
  if (*edited != copy.copy.utf8) {
    const Result<std::string> back = pad_from_working_copy(*edited, copy.copy);
    if (!back) return kept(back.error());
    const Result<Rewritten> rewritten =
        rewrite_pad_file(files, run.services.clock, pad, copy.original, *back, run.notices);
    if (!rewritten) return kept(rewritten.error());
    if (*rewritten == Rewritten::changed_meanwhile)
      return kept(Error::failure(msg::pad_changed_meanwhile()));
  }
  remove_copy(files, copy);
  return {};
}

void keep_pad_copy_if_changed(Run& run, const PadCopy& copy) {
  FileSystem& files = run.services.files;
  const Result<std::string> edited = read_copy(files, copy.path, copy_read_max(copy));
  if (edited && *edited == copy.copy.utf8) {
    remove_copy(files, copy);
    return;
  }
  run.notices.push_back(msg::copy_kept_after_editor(copy.path, run.state.pad_path));
}

}  // namespace replypad
