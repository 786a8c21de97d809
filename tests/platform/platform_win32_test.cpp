// The Windows services: ";" search paths and the DOS rule for directory prefixes, double quotes
// as cmd reads them, names in UTF-8 inside and UTF-16 outside; one canonical name for every
// spelling of a file, an identity that a file taking another's place does not share, and files
// that only the user may write.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>
#include <sddl.h>

#include <filesystem>
#include <optional>

#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "platform/text_encoding.hpp"
#include "support/child_process.hpp"
#include "support/windows_paths.hpp"

namespace replypad {
namespace {

namespace fs = std::filesystem;
using testing::linked_name_of;
using testing::TempDir;
using testing::utf8_of;

// The text, or why there is none.
std::string text_of(const Result<std::string>& result) {
  return result ? *result : "(failed: " + result.error().message.words() + ")";
}

TEST(WindowsPlatform, SearchPathPieces) {
  const struct {
    const char* value;
    std::vector<std::string> directories;
  } cases[] = {
      {"C:\\a;;C:\\b\\; c", {"C:\\a", "C:\\b\\", " c"}},
      {"", {}},
      // cmd allows a directory in quotes, and one holding ";" needs them.
      {"\"C:\\Program Files\\qk\";D:\\x", {"C:\\Program Files\\qk", "D:\\x"}},
      {"C:/unix/style:D:", {"C:/unix/style:D:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(split_search_path(c.value), c.directories);
  }
}

TEST(WindowsPlatform, DirectoryPrefixesAndDirectories) {
  const struct {
    const char* directory;
    const char* prefix;
  } prefixes[] = {
      // Three characters or fewer are used as written, as DOS did: a drive, its root.
      {"A:", "A:"},
      {"A:\\", "A:\\"},
      {"qk", "qk"},
      {"C:\\qk", "C:\\qk\\"},
      {"C:\\qk\\", "C:\\qk\\"},
      {"C:/qk/", "C:/qk/"},
      {"\\\\server\\share", "\\\\server\\share\\"},
  };
  for (const auto& c : prefixes) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(directory_prefix(c.directory), c.prefix);
  }
  const struct {
    const char* path;
    const char* directory;
  } directories[] = {
      {"C:\\qk\\QK.CTL", "C:\\qk\\"},  {"cfg/QK.CTL", "cfg/"}, {"C:QK.CTL", "C:"}, {"QK.CTL", ""},
      {"C:\\a/b\\c.ctl", "C:\\a/b\\"},
  };
  for (const auto& c : directories) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directory_of(c.path), c.directory);
  }
}

// Names are UTF-8, where a "\" byte is always a separator. Read as CP932, the last byte of 返
// (E8 BF 94) would start a double-byte character and hide the "\" after it.
TEST(WindowsPlatform, SeparatorsAfterCharactersOfSeveralBytes) {
  EXPECT_EQ(directory_of("C:\\返\\x.pad"), "C:\\返\\");
  EXPECT_EQ(directory_of("返/résumé.pad"), "返/");
  EXPECT_EQ(directory_prefix("C:\\返"), "C:\\返\\");
  EXPECT_EQ(directory_prefix("C:\\返\\"), "C:\\返\\");
  EXPECT_EQ(quote_argument("C:\\返\\"), "\"C:\\返\\\\\"");
  EXPECT_EQ(quote_argument("返.pad"), "\"返.pad\"");
}

TEST(WindowsPlatform, Utf16AndUtf8WholeOrNotAtAll) {
  EXPECT_EQ(wide_from_utf8("返信 é😀"), std::wstring(L"\u8fd4\u4fe1 \u00e9\U0001f600"));
  EXPECT_EQ(utf8_from_wide(L"\u8fd4\u4fe1 \u00e9\U0001f600"), std::string("返信 é😀"));
  EXPECT_EQ(wide_from_utf8(""), std::wstring());
  // A surrogate written as a character, a byte of CP932, a character cut short: no UTF-8.
  for (const char* bytes : {"a\xed\xa0\x80", "\x95\xd2", "\xe8\xbf"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(wide_from_utf8(bytes), std::nullopt);
  }
  const wchar_t lone[] = {L'a', 0xd800, L'b', 0};
  EXPECT_EQ(utf8_from_wide(lone), std::nullopt);
}

TEST(WindowsPlatform, EnvironmentValuesComeInUtf8) {
  const wchar_t kName[] = L"REPLYPAD_TEST_VALUE";
  auto environment = make_system_environment();
  ASSERT_TRUE(SetEnvironmentVariableW(kName, L"C:\\\u8fd4\u4fe1 \u00e9\U0001f600"));
  EXPECT_EQ(environment->get("REPLYPAD_TEST_VALUE"), std::string("C:\\返信 é😀"));
  // A lone surrogate keeps its place as bytes that no name can be made of, never "?" or unset.
  const wchar_t lone[] = {L'x', 0xdc00, 0};
  ASSERT_TRUE(SetEnvironmentVariableW(kName, lone));
  const std::optional<std::string> kept = environment->get("REPLYPAD_TEST_VALUE");
  EXPECT_EQ(kept, std::string("x\xed\xb0\x80"));
  EXPECT_EQ(wide_from_utf8(kept.value_or("")), std::nullopt);
  SetEnvironmentVariableW(kName, nullptr);
  EXPECT_EQ(environment->get("REPLYPAD_TEST_VALUE"), std::nullopt);
}

// QK.CTL's command and path: UTF-8 as it is, else the system's code page made UTF-8, else the
// bytes as they are, which no file call then takes.
TEST(WindowsPlatform, ControlFileNamesInUtf8) {
  const struct {
    UINT code_page;  // 0: any
    const char* bytes;
    const char* name;
  } cases[] = {
      {0, "vz", "vz"},
      {0, "C:\\編集 é\\vz.exe", "C:\\編集 é\\vz.exe"},
      // The line's length cut it in the middle of 集: still UTF-8, kept to name nothing.
      {0, "C:\\編\xe9\x9b", "C:\\編\xe9\x9b"},
      {932, "C:\\\x95\xd2\x8f\x57\\vz.exe", "C:\\編集\\vz.exe"},
      {932, "x\x81", "x\x81"},  // a lead byte without its second: neither
      {1252, "caf\xe9.dat", "café.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code_page != 0 && c.code_page != GetACP()) continue;
    EXPECT_EQ(name_from_control_file(c.bytes), c.name);
  }
}

TEST(WindowsPlatform, WhatCmdCannotPassOnIsUnsafe) {
  const struct {
    const char* argument;
    bool safe;
  } cases[] = {
      {"C:\\my docs\\it's (a)&b^c;d.txt", true},
      {"%PATH%", false},  // cmd expands it even between quotes
      {"100%", false},
      {"a\"b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(argument_is_safe(c.argument), c.safe);
  }
}

// Through the program's own runner, %COMSPEC% /c, to a program that records its arguments.
TEST(WindowsPlatform, QuotedArgumentsReachTheProgramUnchanged) {
  const std::vector<std::string> arguments = {"plain",   "two words",   "it's",      "a&b^c;d",
                                              "(x) !y!", "back\\slash", "C:\\dir\\", "C:\\",
                                              "",        "返信 é😀.pad", "C:\\返\\"};
  std::string command = quote_argument(REPLYPAD_RECORDING_EDITOR);
  std::string expected = "recording_editor\n";
  for (const auto& argument : arguments) {
    ASSERT_TRUE(argument_is_safe(argument)) << argument;
    command += " " + quote_argument(argument);
    expected += argument + "\n";
  }
  TempDir dir;
  const std::string log = (dir.path() / "editor.log").string();
  ASSERT_TRUE(SetEnvironmentVariableA("REPLYPAD_EDITOR_LOG", log.c_str()));
  const Result<int> ran =
      make_system_process_runner(*make_system_environment())->run_command_line(command);
  SetEnvironmentVariableA("REPLYPAD_EDITOR_LOG", nullptr);
  ASSERT_TRUE(ran);
  EXPECT_EQ(*ran, 0);
  EXPECT_EQ(testing::read_file(log), expected) << command;
}

// Every spelling of one file, and of a file not made yet, gives one name, so that each finds the
// one journal: the name the system knows the file by, without "\\?\" where it is not needed.
TEST(WindowsPlatform, EverySpellingOfAFileHasOneCanonicalPath) {
  TempDir dir;
  const fs::path sub = dir.path() / "Sub Dir";
  fs::create_directories(sub);
  testing::write_file(sub / "a long reply name.pad", "x");
  const std::string top = utf8_of(dir.path());
  const std::string file = top + "\\Sub Dir\\a long reply name.pad";
  auto files = make_system_file_system();
  const Result<std::string> canonical = files->canonical_path(file);
  ASSERT_TRUE(canonical) << canonical.error().message.words();
  EXPECT_TRUE(canonical->ends_with("\\Sub Dir\\a long reply name.pad")) << *canonical;
  EXPECT_EQ(canonical->find("\\\\?\\"), std::string::npos) << *canonical;

  wchar_t short_name[MAX_PATH];
  const DWORD short_size =
      GetShortPathNameW((sub / "a long reply name.pad").c_str(), short_name, MAX_PATH);
  ASSERT_GT(short_size, 0u);
  ASSERT_LT(short_size, static_cast<DWORD>(MAX_PATH));
  std::vector<std::string> spellings = {
      top + "\\SUB DIR\\A LONG REPLY NAME.PAD",
      top + "/sub dir/a long reply name.pad",
      top + "\\Sub Dir\\.\\..\\Sub Dir\\a long reply name.pad",
      file + ".",
      file + " ",
      *utf8_from_wide(std::wstring(short_name, short_size)),
      "\\\\?\\" + file,
  };
  if (const std::optional<std::string> linked = linked_name_of(sub, dir.path()))
    spellings.push_back(*linked + "\\a long reply name.pad");
  else
    std::printf("not tried: a name through a directory link, as none can be made here\n");
  const std::string directory = canonical->substr(0, canonical->find_last_of('\\') + 1);
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(text_of(files->canonical_path(spelling)), *canonical);
    // A file not made yet: its directory's name, and its own name as given.
    const std::string new_file = spelling.substr(0, spelling.find_last_of("\\/") + 1) + "new.pad";
    EXPECT_EQ(text_of(files->canonical_path(new_file)), directory + "new.pad");
  }
  // A file not made yet in a directory that is not there either.
  const Result<std::string> nowhere = files->canonical_path(top + "\\nodir\\new.pad");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().kind, ErrorKind::missing);
}

// Where the name without "\\?\" would be another one, or too long for the calls that read such
// names once "-journal" is added, the canonical name keeps it, and the journal is made there.
TEST(WindowsPlatform, ACanonicalPathKeepsItsLongPrefixWhereItIsNeeded) {
  TempDir dir;
  const std::wstring top = L"\\\\?\\" + dir.path().wstring();
  std::wstring deep = top;
  std::vector<std::wstring> made;
  while (deep.size() < MAX_PATH) {
    deep += L"\\" + std::wstring(60, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    made.push_back(deep);
  }
  const std::wstring odd = top + L"\\ends in a dot.";
  const std::wstring long_one = deep + L"\\reply.pad";
  std::vector<std::wstring> names;
  for (const std::wstring& name : {odd, long_one}) {
    // Wine reads a name after "\\?\" as any other and drops the dot: it would make the file
    // and then find it by no name.
    wchar_t read_back[2 * MAX_PATH];
    const DWORD n = GetFullPathNameW(name.c_str(), 2 * MAX_PATH, read_back, nullptr);
    if (std::wstring(read_back, n < 2 * MAX_PATH ? n : 0) != name) {
      std::printf("not tried: a name ending in a dot, as none can be made here\n");
      continue;
    }
    const HANDLE made_file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made_file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(made_file);
    names.push_back(name);
  }
  auto files = make_system_file_system();
  for (const std::wstring& name : names) {
    const std::string utf8 = *utf8_from_wide(name);
    SCOPED_TRACE(utf8);
    const Result<std::string> canonical = files->canonical_path(utf8);
    ASSERT_TRUE(canonical) << canonical.error().message.words();
    EXPECT_TRUE(canonical->starts_with("\\\\?\\")) << *canonical;
    EXPECT_TRUE(files->same_file(*canonical, utf8));
    ASSERT_TRUE(files->create_file(*canonical + "-journal", "journal"));
    EXPECT_EQ(text_of(files->read_private_file(*canonical + "-journal", 100, *canonical)),
              "journal");
    EXPECT_TRUE(files->remove_file(*canonical + "-journal"));
    EXPECT_TRUE(files->remove_file(*canonical));
  }
  // std::filesystem would not reach that deep to clear it up.
  for (auto at = made.rbegin(); at != made.rend(); ++at) RemoveDirectoryW(at->c_str());
}

// What the journal records of its PAD file: the same by every name and after every write, and not
// the same for another file, also not for one that has taken the file's name.
TEST(WindowsPlatform, AFileKeepsItsIdentityAndAnotherInItsPlaceHasItsOwn) {
  TempDir dir;
  const std::string pad = utf8_of(dir.path() / "reply.pad");
  testing::write_file(pad, "years of replies\r\n");
  auto files = make_system_file_system();
  auto identity_of = [&](const std::string& path) -> std::string {
    Result<OpenedPad> opened = files->open_pad(path, PadOpen::existing);
    if (!opened) return "(failed: " + opened.error().message.words() + ")";
    return opened->file->identity();
  };
  const std::string first = identity_of(pad);
  EXPECT_EQ(identity_of(utf8_of(dir.path() / "REPLY.PAD")), first);
  {
    // Written through, as an append writes; its time of change moves on, its identity not.
    Result<OpenedPad> opened = files->open_pad(pad, PadOpen::existing);
    ASSERT_TRUE(opened);
    Sleep(20);
    ASSERT_TRUE(opened->file->write_at(18, "a template\r\n"));
    ASSERT_TRUE(opened->file->sync());
  }
  Sleep(20);
  testing::write_file(dir.path() / "other.pad", "unrelated\r\n");
  EXPECT_EQ(identity_of(pad), first);
  EXPECT_NE(identity_of(utf8_of(dir.path() / "other.pad")), first);
  // Another file put in its place.
  ASSERT_TRUE(MoveFileExW((dir.path() / "other.pad").c_str(), (dir.path() / "reply.pad").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_NE(identity_of(pad), first);
}

// The owner and every entry of a security descriptor, as SDDL.
std::string security_of(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return "(unknown)";
  wchar_t* text = nullptr;
  std::string sddl = "(unknown)";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, what, &text,
                                                           nullptr)) {
    sddl = *utf8_from_wide(text);
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sddl;
}

std::string user_sid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(TOKEN_USER) BYTE info[256];
  DWORD size = 0;
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, info, sizeof info, &size));
  CloseHandle(token);
  wchar_t* text = nullptr;
  EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info)->User.Sid, &text));
  std::string sid = *utf8_from_wide(text);
  LocalFree(text);
  return sid;
}

// The journal, the torn-bytes file and the UTF-8 copy: the user's own, and nobody else's to
// write or read, whatever the directory lets others do with the files made in it.
TEST(WindowsPlatform, PrivateFilesLetOnlyTheUserIn) {
  TempDir dir;
  auto files = make_system_file_system();
  const std::string made = utf8_of(dir.path() / "made-private");
  const std::string created = utf8_of(dir.path() / "created");
  {
    Result<std::unique_ptr<RandomAccessFile>> file = files->create_private_file(made);
    ASSERT_TRUE(file) << file.error().message.words();
    ASSERT_TRUE((*file)->write_at(0, "torn bytes"));
  }
  ASSERT_TRUE(files->create_file(created, "a journal"));
  const std::string me = user_sid();
  for (const std::string& name : {made, created}) {
    SCOPED_TRACE(name);
    const std::string sddl = security_of(fs::u8path(name));
    EXPECT_TRUE(sddl.starts_with("O:" + me + "D:")) << sddl;
    // Each entry lets in the user or SYSTEM alone.
    std::string entries = sddl.substr(sddl.find("D:") + 2);
    if (entries.starts_with("P")) entries.erase(0, 1);
    std::size_t at = 0;
    while ((at = entries.find('(', at)) != std::string::npos) {
      const std::size_t end = entries.find(')', at);
      const std::string entry = entries.substr(at, end - at + 1);
      const std::string trustee = entry.substr(entry.find_last_of(';') + 1);
      EXPECT_TRUE(trustee == me + ")" || trustee == "SY)") << entry;
      at = end;
    }
    EXPECT_EQ(text_of(files->read_private_file(name, 100, {})),
              name == made ? "torn bytes" : "a journal");
  }
  // A name that is taken is not made again, nor written to.
  EXPECT_FALSE(files->create_private_file(made));
  EXPECT_FALSE(files->create_file(made, "other bytes"));
  EXPECT_EQ(testing::read_file(fs::u8path(made)), "torn bytes");
}

// Which entries of an access list let others write: any that gives another trustee the right to
// write, to append, or to change the list or the owner; the user, SYSTEM and the Administrators
// may. Wine's files tell only the POSIX mode as entries, so this tries them as written.
TEST(WindowsPlatform, AnAccessListLetsOthersWriteByItsEntries) {
  const std::string me = user_sid();
  const std::string other = "S-1-5-21-1111-2222-3333-1001";
  const struct {
    std::string sddl;
    bool others;
  } cases[] = {
      {"D:P(A;;FA;;;" + me + ")(A;;FA;;;SY)(A;;FA;;;BA)", false},
      {"D:(A;;FA;;;" + me + ")(A;;FR;;;WD)(A;;0x1200a9;;;BU)", false},  // reading, running
      {"D:", false},                                                    // nobody at all
      {"D:(A;;FA;;;" + me + ")(A;;FW;;;AU)", true},
      {"D:(A;;0x2;;;BU)", true},  // writing
      {"D:(A;;0x4;;;BU)", true},  // appending
      {"D:(A;;WD;;;WD)", true},   // changing the list
      {"D:(A;;WO;;;WD)", true},   // taking the file
      {"D:(A;;GW;;;WD)", true},   // generic rights
      {"D:(A;;GA;;;" + other + ")", true},
      // Only removing, or the attributes: no byte of the file changes.
      {"D:(A;;0x110180;;;WD)", false},
      // An entry only for what a directory holds is no entry of the file's.
      {"D:(A;OICIIO;FA;;;WD)", false},
      // A denial first is not relied on: the list is read for what it allows.
      {"D:(D;;FA;;;WD)(A;;FA;;;WD)", true},
      // OWNER RIGHTS stand for the owner.
      {"O:" + me + "D:(A;;FA;;;S-1-3-4)", false},
      {"O:" + other + "D:(A;;FA;;;S-1-3-4)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sddl);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring sddl =
        *wide_from_utf8(c.sddl.starts_with("O:") ? c.sddl : "O:" + me + c.sddl);
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr))
        << GetLastError();
    EXPECT_EQ(others_may_write(descriptor), c.others);
    LocalFree(descriptor);
  }
  // No access list at all lets everybody in.
  SECURITY_DESCRIPTOR open_to_all{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&open_to_all, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open_to_all, TRUE, nullptr, FALSE));
  EXPECT_TRUE(others_may_write(&open_to_all));
}

}  // namespace
}  // namespace replypad
