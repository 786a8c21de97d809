// Files on Windows: the W calls on names converted from UTF-8, the PAD file under a LockFileEx
// lock, and the files only the user may write (the journal and its kin) by their owner and their
// access list.
#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <initializer_list>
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
    {ERROR_FILE_NOT_FOUND, N_("No such file or directory")},
    {ERROR_PATH_NOT_FOUND, N_("No such file or directory")},
    {ERROR_INVALID_DRIVE, N_("No such file or directory")},
    {ERROR_BAD_NETPATH, N_("No such file or directory")},
    {ERROR_BAD_NET_NAME, N_("No such file or directory")},
    {ERROR_ACCESS_DENIED, N_("Permission denied")},
    {ERROR_WRITE_PROTECT, N_("Read-only file system")},
    {ERROR_DISK_FULL, N_("No space left on device")},
    {ERROR_HANDLE_DISK_FULL, N_("No space left on device")},
    {ERROR_FILE_EXISTS, N_("File exists")},
    {ERROR_ALREADY_EXISTS, N_("File exists")},
    {ERROR_FILE_TOO_LARGE, N_("File too large")},
    {ERROR_DIRECTORY, N_("Not a directory")},
    {ERROR_FILENAME_EXCED_RANGE, N_("File name too long")},
    {ERROR_TOO_MANY_OPEN_FILES, N_("Too many open files")},
    {ERROR_NOT_ENOUGH_MEMORY, N_("Cannot allocate memory")},
    {ERROR_OUTOFMEMORY, N_("Cannot allocate memory")},
    {ERROR_CRC, N_("Input/output error")},
    {ERROR_READ_FAULT, N_("Input/output error")},
    {ERROR_WRITE_FAULT, N_("Input/output error")},
    {ERROR_IO_DEVICE, N_("Input/output error")},
    {ERROR_BROKEN_PIPE, N_("Broken pipe")},
    {ERROR_NO_DATA, N_("Broken pipe")},
    // What POSIX has no words for.
    {ERROR_SHARING_VIOLATION,
     N_("another program has the file open and does not share it; close it there and try again")},
    {ERROR_NO_UNICODE_TRANSLATION, N_("the name holds bytes that spell no character")},
};

// The system's own words for any other failure: in the messages' language where it has them;
// without the final period and line end.
std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = 0;
  // The user's own language first where the messages are translated, else English first.
  const DWORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  const DWORD languages[] = {catalogue_in_use() ? 0 : english, english};
  for (DWORD language : languages) {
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
  const char* text = nullptr;
  for (const ErrorText& known : kErrorTexts)
    if (known.code == error) text = known.text;
  ErrorKind kind = ErrorKind::failed;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) kind = ErrorKind::denied;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) kind = ErrorKind::missing;
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) kind = ErrorKind::exists;
  return {kind, text != nullptr ? msg::system_known(text) : msg::system(system_message(error))};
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

// CreateFileW on `path`; INVALID_HANDLE_VALUE with `error` set when that fails. `security`: what
// a new file gets instead of its directory's inherited entries.
HANDLE open_path(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                 DWORD& error, SECURITY_ATTRIBUTES* security = nullptr) {
  std::wstring wide;
  if (!to_wide(path, wide)) {
    error = ERROR_NO_UNICODE_TRANSLATION;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle =
      CreateFileW(wide.c_str(), access, kShareAll, security, disposition, flags, nullptr);
  error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return handle;
}

// A handle closed with the object.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { reset(INVALID_HANDLE_VALUE); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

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

  Status skip(std::uint64_t count) override {
    if (pipe_) return ByteSource::skip(count);
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(count);
    if (!SetFilePointerEx(handle_, distance, nullptr, FILE_CURRENT)) return last_error();
    return {};
  }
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

// `value` in `digits` hexadecimal digits.
std::string hex(std::uint64_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 0xf];
  return text;
}

// Wine gives the time of a file's last write as its creation time (Linux tells it no birth
// time), which every append changes: there a file is known without it, as on a POSIX file
// system without birth times.
bool creation_times_kept() {
  static const bool kept = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
  }();
  return kept;
}

// What tells the open file from every other one, also from a later file that takes its place:
// its volume's serial number and its id there (FILE_ID_INFO's 128 bits where the file system
// gives them: ReFS's ids do not fit the older call's 64), and its creation time. A file index
// can come back once its file is gone; with the same creation time as well it is the same file.
bool identity_of(HANDLE handle, std::string& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    identity = hex(id.VolumeSerialNumber, 16) + ":";
    for (int i = sizeof id.FileId.Identifier - 1; i >= 0; --i)
      identity += hex(id.FileId.Identifier[i], 2);
  } else {
    identity = hex(info.dwVolumeSerialNumber, 8) + ":" + hex(info.nFileIndexHigh, 8) +
               hex(info.nFileIndexLow, 8);
  }
  const FILETIME& born = info.ftCreationTime;
  identity +=
      ":" + (creation_times_kept()
                 ? std::to_string((std::uint64_t{born.dwHighDateTime} << 32) | born.dwLowDateTime)
                 : std::string("-"));
  return true;
}

// The SIDs whose files are the running user's own: the token's user and, for an elevated
// administrator, the Administrators group, which the token makes the owner of new files.
struct RunningUser {
  std::vector<BYTE> user;
  std::vector<BYTE> administrators;  // empty unless they own the user's new files
};

std::vector<BYTE> copy_of(PSID sid) {
  const auto* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::vector<BYTE> well_known(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

bool same_sid(PSID sid, const std::vector<BYTE>& known) {
  return !known.empty() && EqualSid(sid, const_cast<BYTE*>(known.data()));
}

// What the token says of `which`, in a buffer aligned for its structure.
std::vector<std::uint64_t> token_information(HANDLE token, TOKEN_INFORMATION_CLASS which) {
  DWORD size = 0;
  GetTokenInformation(token, which, nullptr, 0, &size);
  std::vector<std::uint64_t> info((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  if (size == 0 || !GetTokenInformation(token, which, info.data(), size, &size)) return {};
  return info;
}

// Nothing when the process's token cannot be read.
const RunningUser* running_user() {
  static const std::optional<RunningUser> found = []() -> std::optional<RunningUser> {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    const std::vector<std::uint64_t> user = token_information(token, TokenUser);
    const std::vector<std::uint64_t> owner = token_information(token, TokenOwner);
    CloseHandle(token);
    if (user.empty()) return std::nullopt;
    RunningUser me;
    me.user = copy_of(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
    const std::vector<BYTE> administrators = well_known(WinBuiltinAdministratorsSid);
    if (!owner.empty() &&
        same_sid(reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner, administrators))
      me.administrators = administrators;
    return me;
  }();
  return found ? &*found : nullptr;
}

bool is_own(PSID owner, const RunningUser& me) {
  return same_sid(owner, me.user) || same_sid(owner, me.administrators);
}

// The owner of the file open as `handle`, in `owner`; false when it cannot be read.
bool owner_of_handle(HANDLE handle, std::vector<BYTE>& owner, DWORD& error) {
  PSID sid = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  error = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr,
                          nullptr, nullptr, &descriptor);
  if (error == ERROR_SUCCESS && sid == nullptr) error = ERROR_INVALID_SECURITY_DESCR;
  if (error == ERROR_SUCCESS) owner = copy_of(sid);
  if (descriptor != nullptr) LocalFree(descriptor);
  return error == ERROR_SUCCESS;
}

// Owned by the user and letting only the user in, with SYSTEM, as a POSIX 0600 file lets in
// root: the system's own services, backups among them, read files as SYSTEM, and an
// administrator can take any file anyway. Protected: nothing is inherited from the directory,
// whose entries may let others write.
class PrivateSecurity {
 public:
  PrivateSecurity() {
    const RunningUser* me = running_user();
    wchar_t* user = nullptr;
    if (me == nullptr || !ConvertSidToStringSidW(const_cast<BYTE*>(me->user.data()), &user)) {
      error_ = me == nullptr ? ERROR_NO_TOKEN : GetLastError();
      return;
    }
    const std::wstring sddl =
        std::wstring(L"O:") + user + L"D:P(A;;FA;;;" + user + L")(A;;FA;;;SY)";
    LocalFree(user);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor_, nullptr)) {
      error_ = GetLastError();
      descriptor_ = nullptr;
      return;
    }
    attributes_.lpSecurityDescriptor = descriptor_;
  }
  ~PrivateSecurity() {
    if (descriptor_ != nullptr) LocalFree(descriptor_);
  }
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  // Nothing when it could not be made: then error() says why.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ != nullptr ? &attributes_ : nullptr; }
  DWORD error() const { return error_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  DWORD error_ = ERROR_SUCCESS;
};

// Creates a new file as PrivateSecurity makes it; never through a reparse point (a link) that
// has taken the name.
HANDLE create_private(const std::string& path, DWORD& error) {
  PrivateSecurity security;
  if (security.attributes() == nullptr) {
    error = security.error();
    return INVALID_HANDLE_VALUE;
  }
  return open_path(path, GENERIC_WRITE, CREATE_NEW,
                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, error,
                   security.attributes());
}

// `path` as the W calls read it: absolute, "/" as "\", "." and ".." taken out, and the dots and
// blanks that end a name dropped.
bool full_path(const std::wstring& path, std::wstring& full) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  for (int round = 0; size != 0 && round < 2; ++round) {
    full.assign(size, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n != 0 && n < size) {
      full.resize(n);
      return true;
    }
    size = n;  // the current directory changed meanwhile
  }
  return false;
}

// The name by which the system knows the open file: every link, short name and letter case
// resolved. By its drive letter where it has one, else by its volume's GUID.
bool final_path(HANDLE handle, std::wstring& name) {
  for (const DWORD volume : {DWORD{VOLUME_NAME_DOS}, DWORD{VOLUME_NAME_GUID}}) {
    DWORD size = MAX_PATH;
    for (int round = 0; round < 3; ++round) {
      name.assign(size, L'\0');
      const DWORD n =
          GetFinalPathNameByHandleW(handle, name.data(), size, FILE_NAME_NORMALIZED | volume);
      if (n == 0) break;
      if (n < size) {
        name.resize(n);
        return true;
      }
      size = n;  // n counts the final null when the room was too small
    }
  }
  return false;
}

HANDLE open_for_name(const std::wstring& path) {
  // No access asked for: a file that another program holds without sharing can still be asked;
  // a directory opens too.
  return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

// The name of the file or directory that `full` (a full path) names, as final_path gives it; or,
// where the file system cannot tell that (nor Wine for a name longer than MAX_PATH), the long
// form of each name on the way in the letter case its directory holds, links as they are.
// `error`: why there is none.
bool known_name(const std::wstring& full, std::wstring& name, DWORD& error) {
  ScopedHandle file(open_for_name(full));
  if (!file) {
    error = GetLastError();
    return false;
  }
  if (final_path(file.get(), name)) return true;
  DWORD size = GetLongPathNameW(full.c_str(), nullptr, 0);
  for (int round = 0; size != 0 && round < 2; ++round) {
    name.assign(size, L'\0');
    const DWORD n = GetLongPathNameW(full.c_str(), name.data(), size);
    if (n != 0 && n < size) {
      name.resize(n);
      return true;
    }
    size = n;
  }
  error = GetLastError();
  return false;
}

// The endings put after the PAD file's canonical name (a journal's, a torn-bytes file's, a
// copy's) must fit where a name without "\\?\" ends.
constexpr std::size_t kEndingRoom = 32;

// "\\?\C:\dir\file" as "C:\dir\file" and "\\?\UNC\server\share\file" as "\\server\share\file"
// where that is the same name: short enough, and left as it is by the calls that read it (no
// trailing dot or blank, no device name such as CON).
std::wstring without_long_prefix(const std::wstring& name) {
  std::wstring plain;
  if (name.starts_with(L"\\\\?\\UNC\\"))
    plain = L"\\\\" + name.substr(8);
  else if (name.starts_with(L"\\\\?\\") && name.size() >= 7 && name[5] == L':' && name[6] == L'\\')
    plain = name.substr(4);
  else
    return name;
  std::wstring read_back;
  if (plain.size() + kEndingRoom >= MAX_PATH || !full_path(plain, read_back) || read_back != plain)
    return name;
  return plain;
}

// Write access to a file, or the right to give it to oneself.
constexpr ACCESS_MASK kWriteRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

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
          if (named == held) {
            // Taken once, as the file was locked: it cannot change while it is open.
            std::string identity;
            if (!identity_of(handle, identity)) return fail(last_error());
            return OpenedPad{std::make_unique<HandlePad>(handle, true, std::move(identity)),
                             created};
          }
        } else if (!is_missing(error)) {
          return fail(from_error(error));
        }
      }
      release();
    }
  }

  std::optional<FileStamp> stamp(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle = open_path(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    const std::uint64_t written = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime;
    return FileStamp{std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(index),
                     (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                     static_cast<std::int64_t>(written) * 100};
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
    // The journal is the user's alone: nobody else may write it, or make the next run trust it.
    DWORD error = 0;
    const HANDLE handle = create_private(path, error);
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

  Result<std::string> canonical_path(const std::string& path) override {
    std::wstring wide, full;
    if (!to_wide(path, wide)) return from_error(ERROR_NO_UNICODE_TRANSLATION);
    if (!full_path(wide, full)) return last_error();
    std::wstring canonical;
    DWORD error = 0;
    if (!known_name(full, canonical, error)) {
      if (error != ERROR_FILE_NOT_FOUND) return from_error(error);
      // Not there yet: its directory's name, and its own name.
      const std::size_t slash = full.find_last_of(L'\\');
      if (slash == std::wstring::npos) return from_error(ERROR_FILE_NOT_FOUND);
      if (!known_name(full.substr(0, slash + 1), canonical, error))
        return from_error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
      if (!canonical.ends_with(L'\\')) canonical.push_back(L'\\');
      canonical += full.substr(slash + 1);
    }
    std::optional<std::string> utf8 = utf8_from_wide(without_long_prefix(canonical));
    if (!utf8) return from_error(ERROR_NO_UNICODE_TRANSLATION);
    return std::move(*utf8);
  }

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
                                        const std::string& owner_of) override {
    const RunningUser* me = running_user();
    if (me == nullptr) return from_error(ERROR_NO_TOKEN);
    // No reparse point followed: a link put in the file's place is not read through. A
    // directory opens too, to be refused as no regular file.
    DWORD error = 0;
    ScopedHandle file(open_path(path, GENERIC_READ | READ_CONTROL, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, error));
    if (!file) return from_error(error);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return last_error();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      FILE_ATTRIBUTE_TAG_INFO tag{};
      if (!GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
          IsReparseTagNameSurrogate(tag.ReparseTag))
        return Error::failure(msg::not_trusted(msg::is_a_link()));
      // Another kind (a file synced from the cloud, deduplicated, compressed) holds its own
      // bytes, which only its file system filter gives: read as it opens normally, when that is
      // still this file.
      FileId held, opened;
      ScopedHandle followed(open_path(path, GENERIC_READ | READ_CONTROL, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, error));
      if (!followed) return from_error(error);
      if (!file_id_of(file.get(), held) || !file_id_of(followed.get(), opened)) return last_error();
      if (!(held == opened)) return Error::failure(msg::not_trusted(msg::is_a_link()));
      file.reset(followed.release());
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return Error::failure(msg::not_trusted(msg::not_regular_file()));
    if (info.nNumberOfLinks != 1)
      return Error::failure(msg::not_trusted(msg::has_other_names(info.nNumberOfLinks)));
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetSecurityInfo(file.get(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return from_error(error);
    const bool owned = owner != nullptr && is_own(owner, *me);
    const bool writable_by_others = others_may_write(descriptor);
    LocalFree(descriptor);
    if (!owned) return Error::failure(msg::not_trusted(msg::owned_by_other()));
    if (!owner_of.empty()) {
      // The PAD file itself, through any link: a file of someone else's gets no journal of ours.
      std::wstring wide;
      std::vector<BYTE> pad_owner;
      ScopedHandle pad(to_wide(owner_of, wide)
                           ? CreateFileW(wide.c_str(), READ_CONTROL, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                           : INVALID_HANDLE_VALUE);
      if (pad && owner_of_handle(pad.get(), pad_owner, error) && !is_own(pad_owner.data(), *me))
        return Error::failure(msg::not_trusted(msg::owned_by_other()));
    }
    if (writable_by_others) return Error::failure(msg::not_trusted(msg::others_may_write()));
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > max_bytes) return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
    // Room for what the file holds now and a byte more, which tells a file that grew meanwhile
    // past the limit; never the limit itself, which is far larger than a journal.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > max_bytes) break;
        bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
      }
      DWORD n = 0;
      const auto wanted = static_cast<DWORD>(std::min(bytes.size() - got, kChunk));
      if (!ReadFile(file.get(), bytes.data() + got, wanted, &n, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        return last_error();
      }
      if (n == 0) break;
      got += n;
    }
    if (got > max_bytes) return Error::failure(msg::not_trusted(msg::too_large(max_bytes)));
    bytes.resize(got);
    return bytes;
  }

  Result<std::unique_ptr<RandomAccessFile>> create_private_file(const std::string& path) override {
    DWORD error = 0;
    const HANDLE handle = create_private(path, error);
    if (handle == INVALID_HANDLE_VALUE) return from_error(error);
    return std::unique_ptr<RandomAccessFile>(std::make_unique<HandlePad>(handle, false));
  }

  // Windows has no file-size limit of a process.
  void lift_file_size_limit() override {}
};

}  // namespace

bool others_may_write(const void* security_descriptor) {
  auto* descriptor = const_cast<void*>(security_descriptor);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  // No access list at all lets everyone in.
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
      dacl == nullptr)
    return true;
  PSID owner = nullptr;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted)) owner = nullptr;
  const RunningUser* me = running_user();
  // SYSTEM and the Administrators can take any file and write it whatever its access list says,
  // like root on POSIX; and every file in the user's profile lets them in.
  const std::vector<BYTE> system = well_known(WinLocalSystemSid);
  const std::vector<BYTE> administrators = well_known(WinBuiltinAdministratorsSid);
  const std::vector<BYTE> owner_rights = well_known(WinCreatorOwnerRightsSid);
  const auto trusted = [&](PSID trustee) {
    if (same_sid(trustee, owner_rights)) trustee = owner;  // the file's owner, whoever it is
    return trustee != nullptr && ((me != nullptr && is_own(trustee, *me)) ||
                                  same_sid(trustee, system) || same_sid(trustee, administrators));
  };
  ACL_SIZE_INFORMATION size{};
  if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return true;
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // An entry only for what is made inside a directory is none of the file's own.
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;
    PSID trustee = nullptr;
    switch (header->AceType) {
      case ACCESS_ALLOWED_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        trustee = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
        break;
      case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
      case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        break;  // kinds that files do not use: whom they let in is not known here
      default:
        continue;  // a denial takes rights away; audits and labels give none
    }
    // Every kind of allowing entry has its mask in the same place.
    if ((static_cast<ACCESS_ALLOWED_ACE*>(entry)->Mask & kWriteRights) == 0) continue;
    if (!trusted(trustee)) return true;
  }
  return false;
}

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<SystemFileSystem>();
}

}  // namespace replypad
