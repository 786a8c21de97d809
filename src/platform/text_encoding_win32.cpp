// Character-set conversions with the Windows code pages, one character at a time so that a
// character without a form is found exactly where it is.
#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/system.hpp"
#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

constexpr UINT kCp932 = 932;
constexpr UINT kAscii = 20127;
constexpr UINT kLatinBase = 28590;  // ISO-8859-n is code page 28590 + n

// Characters that the CP932 of the C libraries takes one way besides Windows' own table (their
// JIS forms), so that a control file converts here exactly as it does on Linux.
struct OneWay {
  wchar_t from;
  wchar_t to;
};
constexpr OneWay kJisForms[] = {
    {0x00a2, 0xffe0}, {0x00a3, 0xffe1}, {0x00a5, 0x005c}, {0x00ac, 0xffe2}, {0x2014, 0x2015},
    {0x2016, 0x2225}, {0x203e, 0x007e}, {0x2212, 0xff0d}, {0x301c, 0xff5e},
};

// What Windows' table has and those libraries lack (0x80, and 0xA0, 0xFD to 0xFF as private
// characters): taken as having no form here too.
bool lacks_form_elsewhere(wchar_t c) { return c == 0x0080 || (c >= 0xf8f0 && c <= 0xf8f3); }

// The bytes of the CP932 character that starts `text`.
std::size_t cp932_character_size(std::string_view text) {
  return is_sjis_lead_byte(text.front()) && text.size() >= 2 ? 2 : 1;
}

// The bytes of the UTF-8 character that starts `text`; a malformed one fails its conversion.
std::size_t utf8_character_size(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t size = 1;
  if (lead >= 0xc2 && lead <= 0xdf) size = 2;
  if (lead >= 0xe0 && lead <= 0xef) size = 3;
  if (lead >= 0xf0 && lead <= 0xf4) size = 4;
  return std::min(size, text.size());
}

// One character in UTF-16: one unit or a surrogate pair; empty when `bytes` do not make one
// character of `code_page`.
std::wstring to_wide(UINT code_page, std::string_view bytes) {
  wchar_t units[4];
  const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), units, 4);
  return n > 0 ? std::wstring(units, static_cast<std::size_t>(n)) : std::wstring();
}

// `wide` in `code_page`, or nothing when it has no form there (no look-alike taken instead).
std::optional<std::string> from_wide(UINT code_page, const std::wstring& wide) {
  char bytes[16];
  BOOL used_default = FALSE;
  const bool utf8 = code_page == CP_UTF8;
  const int n = WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), bytes, sizeof bytes, nullptr,
                                    utf8 ? nullptr : &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(n));
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// The number after `prefix`, when `name` is the prefix and digits only.
std::optional<UINT> number_after(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 5)
    return std::nullopt;
  UINT number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<UINT>(c - '0');
  }
  return number;
}

// The code page of a character set as the C libraries name it.
std::optional<UINT> code_page_of(const std::string& charset) {
  const std::string name = upper(charset);
  if (name == "UTF-8" || name == "UTF8") return CP_UTF8;
  if (is_shift_jis_charset(name)) return kCp932;
  if (name == "ASCII" || name == "US-ASCII" || name == "ANSI_X3.4-1968") return kAscii;
  std::optional<UINT> page;
  for (std::string_view prefix : {"CP", "WINDOWS-", "IBM"}) {
    if (!page) page = number_after(name, prefix);
  }
  for (std::string_view prefix : {"ISO-8859-", "ISO8859-"}) {
    const std::optional<UINT> part = number_after(name, prefix);
    if (!page && part && *part >= 1 && *part <= 16) page = kLatinBase + *part;
  }
  if (page && IsValidCodePage(*page)) return page;
  return std::nullopt;
}

// `bytes` of `code_page` in UTF-16; nothing when a byte is no character there.
std::optional<std::wstring> wide_from(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  const int n =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n) != n)
    return std::nullopt;
  return wide;
}

// Valid UTF-8, or valid up to a last character that the control file's line length cut short:
// taken for the system's code page, its bytes would spell other characters.
bool is_utf8(std::string_view bytes) {
  if (wide_from(CP_UTF8, bytes)) return true;
  for (std::size_t cut = 1; cut <= 3 && cut < bytes.size(); ++cut) {
    const std::size_t start = bytes.size() - cut;
    const auto lead = static_cast<unsigned char>(bytes[start]);
    if (lead >= 0x80 && lead < 0xc0) continue;  // a continuation byte: its lead is further back
    std::size_t whole = 1;
    if (lead >= 0xc2 && lead <= 0xdf) whole = 2;
    if (lead >= 0xe0 && lead <= 0xef) whole = 3;
    if (lead >= 0xf0 && lead <= 0xf4) whole = 4;
    return whole > cut && wide_from(CP_UTF8, bytes.substr(0, start)).has_value();
  }
  return false;
}

}  // namespace

std::optional<std::wstring> wide_from_utf8(std::string_view utf8) {
  return wide_from(CP_UTF8, utf8);
}

std::optional<std::string> utf8_from_wide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  if (wide.size() > INT_MAX / 4) return std::nullopt;
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr,
                          nullptr) != n)
    return std::nullopt;
  return utf8;
}

std::string name_from_control_file(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  if (const std::optional<std::wstring> wide = wide_from(CP_ACP, bytes)) {
    if (std::optional<std::string> utf8 = utf8_from_wide(*wide)) return std::move(*utf8);
  }
  // Neither: as they are, no UTF-8, so that every file or process call refuses them.
  return std::string(bytes);
}

std::optional<std::string> cp932_to_charset(std::string_view cp932, const std::string& charset) {
  const std::optional<UINT> target = code_page_of(charset);
  if (!target) return std::nullopt;
  std::string shown;
  while (!cp932.empty()) {
    const std::size_t size = cp932_character_size(cp932);
    const std::wstring wide = to_wide(kCp932, cp932.substr(0, size));
    const bool lacking = wide.empty() || (wide.size() == 1 && lacks_form_elsewhere(wide[0]));
    const std::optional<std::string> bytes = lacking ? std::nullopt : from_wide(*target, wide);
    shown += bytes ? *bytes : "?";
    cp932.remove_prefix(size);
  }
  return shown;
}

std::string use_user_locale() { return "UTF-8"; }

std::optional<std::string> utf8_to_charset(std::string_view utf8, const std::string& charset) {
  if (charset == "UTF-8") return std::string(utf8);
  return std::nullopt;
}

Utf8ToCp932 utf8_to_cp932(std::string_view utf8) {
  Utf8ToCp932 result;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::string_view rest = utf8.substr(offset);
    if (static_cast<unsigned char>(rest.front()) < 0x80) {  // the same byte in CP932
      result.cp932.push_back(rest.front());
      ++offset;
      continue;
    }
    const std::size_t size = utf8_character_size(rest);
    std::wstring wide = to_wide(CP_UTF8, rest.substr(0, size));
    if (wide.size() == 1) {
      for (const OneWay& form : kJisForms)
        if (wide[0] == form.from) wide[0] = form.to;
    }
    const bool lacking = wide.empty() || (wide.size() == 1 && lacks_form_elsewhere(wide[0]));
    const std::optional<std::string> bytes = lacking ? std::nullopt : from_wide(kCp932, wide);
    if (!bytes) {
      result.cp932.clear();
      result.failed_at = offset;
      return result;
    }
    result.cp932 += *bytes;
    offset += size;
  }
  result.converted = true;
  return result;
}

}  // namespace replypad
