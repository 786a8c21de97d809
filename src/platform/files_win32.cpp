// Files on Windows: the W calls on names converted from UTF-8, and the PAD file under a
// LockFileEx lock.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "platform/interrupts.hpp"
#include "platform/system.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The failure open_or_create gives for a link to nothing: an application's own code (bit 29).
constexpr DWORD kLeadsNowhere = 0x20000000u | 1u;

// The largest piece one ReadFile or WriteFile is asked to move.
constexpr std::size_t kChunk = 1u << 30;

// Windows enforces a byte-range lock on every read and write through other handles. The lock
// is therefore taken on one byte far past any data (2^62): it keeps out only other runs, never
// the viewer, the editor or this run's own reads of the file.
constexpr DWORD kLockOffsetHigh = 1u << 30;

// How long a wait for the lock or for a pipe lasts at most before it looks again for a noted
// interrupt: short steps first, so that a free lock or a little data costs next to nothing.
constexpr DWORD kFirstWaitMs = 1;
constexpr DWORD kLongestWaitMs = 50;

// The texts the POSIX twin gets from strerror for the same failures, so that a message reads
// alike on both systems.
struct ErrorText {
  DWORD code;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {ERROR_INVALID_DRIVE, "No such file or directory"},
    {ERROR_BAD_NETPATH, "No such file or directory"},
    {ERROR_BAD_NET_NAME, "No such file or directory"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_WRITE_PROTECT, "Read-only file system"},
    {ERROR_DISK_FULL, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {ERROR_FILE_EXISTS, "File exists"},
    {ERROR_ALREADY_EXISTS, "File exists"},
    {ERROR_FILE_TOO_LARGE, "File too large"},
    {ERROR_DIRECTORY, "Not a directory"},
    {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {ERROR_OUTOFMEMORY, "Cannot allocate memory"},
    {ERROR_CRC, "Input/output error"},
    {ERROR_READ_FAULT, "Input/output error"},
    {ERROR_WRITE_FAULT, "Input/output error"},
    {ERROR_IO_DEVICE, "Input/output error"},
    {ERROR_BROKEN_PIPE, "Broken pipe"},
    {ERROR_NO_DATA, "Broken pipe"},
    // What POSIX has no words for.
    {ERROR_SHARING_VIOLATION,
     "another program has the file open and does not share it; close it there and try again"},
    {ERROR_NO_UNICODE_TRANSLATION, "the name holds bytes that spell no character"},
};

// The system's own words for any other failure: in English where it has them, like the
// messages around them; without the final period and line end.
std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = 0;
  constexpr DWORD kLanguages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0};
  for (DWORD language : kLanguages) {
    n = FormatMessageW(flags, nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0,
                       nullptr);
    if (n != 0) break;
  }
  // In UTF-8 like the names beside it: the words of a Japanese system are no ASCII.
  std::optional<std::string> words;
  if (n != 0 && text != nullptr) words = utf8_from_wide(std::wstring_view(text, n));
  if (text != nullptr) LocalFree(text);
  if (!words) return "error " + std::to_string(error);
  std::string message = std::move(*words);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

Error from_error(DWORD error) {
  std::string text;
  for (const ErrorText& known : kErrorTexts)
    if (known.code == error) text = known.text;
  ErrorKind kind = ErrorKind::failed;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) kind = ErrorKind::denied;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) kind = ErrorKind::missing;
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) kind = ErrorKind::exists;
  return {kind, msg::system(text.empty() ? system_message(error) : text)};
}

Error last_error() { return from_error(GetLastError()); }

Error interrupted() { return {ErrorKind::interrupted, msg::interrupted()}; }

// Paths are UTF-8 inside; the W calls take them in UTF-16.
bool to_wide(const std::string& path, std::wstring& wide) {
  std::optional<std::wstring> converted = wide_from_utf8(path);
  if (!converted) return false;
  wide = std::move(*converted);
  return true;
}

// CreateFileW on `path`; INVALID_HANDLE_VALUE with `error` set when that fails.
HANDLE open_path(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                 DWORD& error) {
  std::wstring wide;
  if (!to_wide(path, wide)) {
    error = ERROR_NO_UNICODE_TRANSLATION;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle =
      CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return handle;
}

bool is_directory(const std::string& path) {
  std::wstring wide;
  if (!to_wide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows refuses to open a directory as a file with "access denied"; say what it is instead.
Error open_failure(const std::string& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED && is_directory(path))
    return Error::failure(msg::is_directory());
  if (error == kLeadsNowhere) return Error::failure(msg::link_to_nothing());
  return from_error(error);
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What tells a file from every other one while it exists: its volume and its index there.
struct FileId {
  DWORD volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

bool file_id_of(HANDLE handle, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

// The file `path` names now; `error` says why there is none. No access is asked for, so a file
// that others hold open in any way can still be asked; a directory answers too.
bool file_id_of_path(const std::string& path, FileId& id, DWORD& error) {
  const HANDLE handle = open_path(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = file_id_of(handle, id);
  if (!known) error = GetLastError();
  CloseHandle(handle);
  return known;
}

// A file that another run has removed but still holds open keeps its name until it is closed.
bool delete_pending(HANDLE handle) {
  FILE_STANDARD_INFO info{};
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
         info.DeletePending;
}

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xffffffffu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

bool try_lock(HANDLE handle) {
  OVERLAPPED where = at_offset(std::uint64_t{kLockOffsetHigh} << 32);
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
}

void unlock(HANDLE handle) {
  OVERLAPPED where = at_offset(std::uint64_t{kLockOffsetHigh} << 32);
  UnlockFileEx(handle, 0, 1, 0, &where);
}

// Waits for the lock in short steps: a blocking LockFileEx could not give up on an interrupt.
Status wait_for_lock(HANDLE handle) {
  DWORD wait_ms = kFirstWaitMs;
  for (;;) {
    if (try_lock(handle)) return {};
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return from_error(error);
    if (caught_interrupt()) return interrupted();
    Sleep(wait_ms);
    wait_ms = std::min(wait_ms * 2, kLongestWaitMs);
  }
}

class HandleSource : public ByteSource {
 public:
  HandleSource(HANDLE handle, bool pipe) : handle_(handle), pipe_(pipe) {}
  ~HandleSource() override { CloseHandle(handle_); }
  HandleSource(const HandleSource&) = delete;
  HandleSource& operator=(const HandleSource&) = delete;

  Result<std::size_t> read(char* buffer, std::size_t capacity) override {
    for (;;) {
      // A pipe that sends nothing must not keep a noted interrupt waiting.
      if (caught_interrupt()) return interrupted();
      if (pipe_ && !pipe_has_data()) continue;
      DWORD n = 0;
      const auto wanted = static_cast<DWORD>(std::min(capacity, kChunk));
      if (ReadFile(handle_, buffer, wanted, &n, nullptr)) {
        // A writer's empty write is no end: a pipe's end comes as ERROR_BROKEN_PIPE.
        if (n == 0 && pipe_ && capacity > 0) continue;
        return std::size_t{n};
      }
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return std::size_t{0};
      return from_error(error);
    }
  }

 private:
  // True when a read would not wait (data, or the writer gone); false after a short wait.
  bool pipe_has_data() {
    DWORD available = 0;
    if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) {
      // A pipe that cannot be asked (a Unix FIFO under Wine) is read as it comes; the read
      // tells any other failure.
      if (GetLastError() != ERROR_BROKEN_PIPE) pipe_ = false;
      return true;
    }
    if (available > 0) {
      wait_ms_ = kFirstWaitMs;
      return true;
    }
    Sleep(wait_ms_);
    wait_ms_ = std::min(wait_ms_ * 2, kLongestWaitMs);
    return false;
  }

  HANDLE handle_;
  bool pipe_;
  DWORD wait_ms_ = kFirstWaitMs;
};

class HandlePad : public RandomAccessFile {
 public:
  // `locked`: the PAD lock is held through this handle; `identity`: what identity() returns.
  HandlePad(HANDLE handle, bool locked, std::string identity = {})
      : handle_(handle), locked_(locked), identity_(std::move(identity)) {}
  ~HandlePad() override { (void)HandlePad::close(); }
  HandlePad(const HandlePad&) = delete;
  HandlePad& operator=(const HandlePad&) = delete;

  Result<std::uint64_t> size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) return last_error();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  Status read_at(std::uint64_t offset, char* buffer, std::size_t count) override {
    while (count > 0) {
      OVERLAPPED where = at_offset(offset);
      DWORD n = 0;
      const auto wanted = static_cast<DWORD>(std::min(count, kChunk));
      if (!ReadFile(handle_, buffer, wanted, &n, &where)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
          return Error::failure(msg::unexpected_end_of_file());
        return last_error();
      }
      if (n == 0) return Error::failure(msg::unexpected_end_of_file());
      buffer += n;
      count -= n;
      offset += n;
    }
    return {};
  }

  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    while (!bytes.empty()) {
      OVERLAPPED where = at_offset(offset);
      DWORD n = 0;
      const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kChunk));
      if (!WriteFile(handle_, bytes.data(), wanted, &n, &where)) return last_error();
      if (n == 0) return Error::failure(msg::nothing_written());
      bytes.remove_prefix(n);
      offset += n;
    }
    return {};
  }

  Status truncate(std::uint64_t bytes) override {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(bytes);
    if (!SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return last_error();
    return {};
  }

  Status sync() override {
    if (FlushFileBuffers(handle_)) return {};
    // A file system that cannot flush has nothing to flush.
    if (GetLastError() == ERROR_INVALID_FUNCTION) return {};
    return last_error();
  }

  std::string identity() override { return identity_; }

  Status close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return {};
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    // Released at once; one left to CloseHandle may stay a while and keep the next run waiting.
    if (std::exchange(locked_, false)) unlock(handle);
    if (!CloseHandle(handle)) return last_error();
    return {};
  }

 private:
  HANDLE handle_;
  bool locked_;
  std::string identity_;
};

// A name that its directory lists, whatever it leads to: a symbolic link to nothing is listed,
// though no open finds a file there. A wildcard, which no name holds, matches nothing here.
bool is_listed(const std::string& path) {
  std::wstring wide;
  if (!to_wide(path, wide) || wide.find_first_of(L"*?") != std::wstring::npos) return false;
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// How many times in a row CREATE_NEW may find the name taken that the next open does not find
// before it is taken for a link to nothing. A racing run that created the file and took it back
// can cause that once or twice; Wine hides a link to nothing from every other call.
constexpr int kNameTakenRounds = 8;

// Opens the file for reading and writing; creates it only when it does not exist and `how`
// allows. CREATE_NEW: a file that a racing run has just created is opened, never truncated.
HANDLE open_or_create(const std::string& path, PadOpen how, Created& created, DWORD& error) {
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  int name_taken = 0;  // rounds in which CREATE_NEW found the name there
  for (;;) {
    HANDLE handle = open_path(path, kAccess, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, error);
    if (handle != INVALID_HANDLE_VALUE || error != ERROR_FILE_NOT_FOUND || how == PadOpen::existing)
      return handle;
    // The name is there, yet opening it finds nothing: a link to a file that does not exist,
    // which CREATE_NEW never creates through. Trying again would never end.
    if (name_taken > 0 && (is_listed(path) || name_taken >= kNameTakenRounds)) {
      error = kLeadsNowhere;
      return INVALID_HANDLE_VALUE;
    }
    handle = open_path(path, kAccess, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, error);
    if (handle != INVALID_HANDLE_VALUE) {
      created = Created::yes;
      return handle;
    }
    if (error != ERROR_FILE_EXISTS) return handle;
    ++name_taken;
  }
}

// That a new file may be made in `directory`: it is there, it is a directory, and its access
// list lets the user add a file to it. Nothing is made.
Status check_can_add_file(const std::string& directory) {
  DWORD error = 0;
  const HANDLE handle =
      open_path(directory, FILE_ADD_FILE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error);
  if (handle == INVALID_HANDLE_VALUE)
    return from_error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool is_a_directory = GetFileInformationByHandle(handle, &info) &&
                              (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(handle);
  if (!is_a_directory) return from_error(ERROR_PATH_NOT_FOUND);  // a file on the way
  return {};
}

// A PAD file that open_pad created and then could not hand over goes again, so that a failed
// run leaves no file where there was none. Only under the lock and only while it is empty and
// still named by `path`: a racing run may have opened it meanwhile and filled it.
void remove_unused(HANDLE handle, bool& locked, const std::string& path) {
  if (!locked) locked = try_lock(handle);
  if (!locked) return;
  LARGE_INTEGER size{};
  FileId held, named;
  DWORD error = 0;
  if (!GetFileSizeEx(handle, &size) || size.QuadPart != 0 || !file_id_of(handle, held) ||
      !file_id_of_path(path, named, error) || !(named == held))
    return;
  std::wstring wide;
  if (to_wide(path, wide)) DeleteFileW(wide.c_str());
}

std::string identity_text(const FileId& id) {
  return std::to_string(id.volume) + "-" + std::to_string(id.index);
}

class SystemFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<ByteSource>> open_for_reading(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle =
        open_path(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, error);
    if (handle == INVALID_HANDLE_VALUE) return open_failure(path, error);
    return std::unique_ptr<ByteSource>(
        std::make_unique<HandleSource>(handle, GetFileType(handle) == FILE_TYPE_PIPE));
  }

  Result<OpenedPad> open_pad(const std::string& path, PadOpen how) override {
    for (;;) {
      Created created = Created::no;
      DWORD error = 0;
      const HANDLE handle = open_or_create(path, how, created, error);
      if (handle == INVALID_HANDLE_VALUE) return open_failure(path, error);
      bool locked = false;
      auto release = [&] {
        if (locked) unlock(handle);
        CloseHandle(handle);
      };
      auto fail = [&](Error failure) {
        if (created == Created::yes) remove_unused(handle, locked, path);
        release();
        return failure;
      };
      // A device (NUL, CON, COM1) or a pipe opens too: only a file on a disk will do.
      FileId held;
      if (GetFileType(handle) != FILE_TYPE_DISK)
        return fail(Error::failure(msg::not_regular_file()));
      if (!file_id_of(handle, held)) return fail(last_error());
      const Status status = wait_for_lock(handle);
      if (!status) return fail(status.error());
      locked = true;
      // A run that held the lock before us may have taken back (removed) the file it created;
      // then the path names another file now, or none, and we start over.
      FileId named;
      if (!delete_pending(handle)) {
        if (file_id_of_path(path, named, error)) {
          if (named == held)
            return OpenedPad{std::make_unique<HandlePad>(handle, true, identity_text(held)),
                             created};
        } else if (!is_missing(error)) {
          return fail(from_error(error));
        }
      }
      release();
    }
  }

  bool same_file(const std::string& first, const std::string& second) override {
    FileId a, b;
    DWORD error = 0;
    return file_id_of_path(first, a, error) && file_id_of_path(second, b, error) && a == b;
  }

  Status remove_file(const std::string& path) override {
    std::wstring wide;
    if (!to_wide(path, wide)) return from_error(ERROR_NO_UNICODE_TRANSLATION);
    if (!DeleteFileW(wide.c_str())) return last_error();
    return {};
  }

  Result<PathKind> path_kind(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle = open_path(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error);
    if (handle == INVALID_HANDLE_VALUE) {
      if (is_missing(error)) return PathKind::missing;
      // A name that cannot be opened even so (a file being removed, say) may still be known.
      std::wstring wide;
      const DWORD attributes =
          to_wide(path, wide) ? GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
      if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::regular;
      return from_error(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return PathKind::other;  // a device or a pipe
    if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return PathKind::directory;
    return PathKind::regular;
  }

  Status check_read_write(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle =
        open_path(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, error);
    if (handle != INVALID_HANDLE_VALUE) {
      // Windows refuses a read-only file's open itself; Wine run as root opens it all the same,
      // and the template would go into a file the user has made read-only.
      BY_HANDLE_FILE_INFORMATION info{};
      const bool read_only = GetFileInformationByHandle(handle, &info) &&
                             (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
      CloseHandle(handle);
      if (read_only) return from_error(ERROR_ACCESS_DENIED);
      return {};
    }
    if (!is_missing(error)) return open_failure(path, error);
    if (error == ERROR_FILE_NOT_FOUND && is_listed(path))
      return Error::failure(msg::link_to_nothing());
    // None yet: its directory must be there and take a new name.
    const std::string directory = directory_of(path);
    return check_can_add_file(directory.empty() ? "." : directory);
  }

  Status create_file(const std::string& path, std::string_view bytes) override {
    DWORD error = 0;
    const HANDLE handle = open_path(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, error);
    if (handle == INVALID_HANDLE_VALUE) return from_error(error);
    HandlePad file(handle, false);
    Status status = file.write_at(0, bytes);
    if (status) status = file.sync();
    const Status closed = file.close();
    if (status) status = closed;
    // A file that failed to come out whole goes, or it would be taken for a whole one.
    if (!status) (void)remove_file(path);
    return status;
  }

  // Nothing to do, and nothing that could be done: NTFS journals the changes to its directory
  // entries itself, and Windows has no call that flushes a directory as fsync(2) does.
  Status sync_directory_of(const std::string&) override { return {}; }

  // The file system ignores letter case already: the exact name has been tried.
  std::string find_ignoring_case(const std::string&) override { return {}; }

  Result<std::unique_ptr<ByteSource>> open_regular_file(const std::string& path) override {
    Result<std::unique_ptr<ByteSource>> source = open_for_reading(path);
    if (!source) return source;
    const Result<PathKind> kind = path_kind(path);
    if (kind && *kind != PathKind::regular) return Error::failure(msg::not_regular_file());
    return source;
  }

  Result<std::string> canonical_path(const std::string& path) override { return path; }

  std::string find_executable(const std::string& name,
                              const std::vector<std::string>& directories) override {
    // A name that has an extension cmd runs is tried as it is, as cmd does; others get each.
    static constexpr const char* kExtensions[] = {".com", ".exe", ".bat", ".cmd"};
    const auto ends_in = [&name](const char* extension) {
      return name.size() > 4 &&
             equal_ignoring_case(std::string_view(name).substr(name.size() - 4), extension);
    };
    const bool has_one = std::any_of(std::begin(kExtensions), std::end(kExtensions), ends_in);
    std::vector<std::string> names;
    if (has_one)
      names.push_back(name);
    else
      for (const char* extension : kExtensions) names.push_back(name + extension);
    for (const std::string& directory : directories)
      for (const std::string& candidate : names) {
        const std::string path = directory_prefix(directory) + candidate;
        const Result<PathKind> kind = path_kind(path);
        if (kind && *kind == PathKind::regular) return path;
      }
    return {};
  }

  Result<std::string> read_private_file(const std::string& path, std::size_t max_bytes,
                                        const std::string&) override {
    const Result<PathKind> kind = path_kind(path);
    if (!kind) return kind.error();
    if (*kind == PathKind::missing) return from_error(ERROR_FILE_NOT_FOUND);
    if (*kind != PathKind::regular)
      return Error::failure(msg::not_trusted(msg::not_regular_file()));
    Result<std::unique_ptr<ByteSource>> source = open_for_reading(path);
    if (!source) return source.error();
    std::string bytes(max_bytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const Result<std::size_t> n = (*source)->read(bytes.data() + got, bytes.size() - got);
      if (!n) return n.error();
      if (*n == 0) break;
      got += *n;
    }
    if (got > max_bytes) return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
    bytes.resize(got);
    return bytes;
  }

  Result<std::unique_ptr<RandomAccessFile>> create_private_file(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle = open_path(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, error);
    if (handle == INVALID_HANDLE_VALUE) return from_error(error);
    return std::unique_ptr<RandomAccessFile>(std::make_unique<HandlePad>(handle, false));
  }

  // Windows has no file-size limit of a process.
  void lift_file_size_limit() override {}
};

}  // namespace

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<SystemFileSystem>();
}

}  // namespace replypad
