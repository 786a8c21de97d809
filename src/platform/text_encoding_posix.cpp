// Character-set conversions with the C library's iconv.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"

namespace replypad {

namespace {

constexpr const char* kCp932 = "CP932";

// One iconv descriptor, closed with the object.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `input` as it can onto `output`; returns false with errno set at the
  // first byte it cannot take, `input` then starting there.
  bool convert(std::string_view& input, std::string& output) {
    char buffer[256];
    while (!input.empty()) {
      char* in = const_cast<char*>(input.data());
      std::size_t in_left = input.size();
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result = ::iconv(cd_, &in, &in_left, &out, &out_left);
      const int error = errno;
      output.append(buffer, sizeof buffer - out_left);
      input.remove_prefix(input.size() - in_left);
      if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
        errno = error;
        return false;
      }
    }
    // Flushes any shift state the target may keep.
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    ::iconv(cd_, nullptr, nullptr, &out, &out_left);
    output.append(buffer, sizeof buffer - out_left);
    return true;
  }

 private:
  iconv_t cd_;
};

// The bytes of the CP932 character that starts `text`.
std::size_t cp932_character_size(std::string_view text) {
  return is_sjis_lead_byte(text.front()) && text.size() >= 2 ? 2 : 1;
}

// CP932's code points for characters that the JIS sets map elsewhere, and theirs.
struct JisForm {
  std::string_view cp932_form;  // in UTF-8
  std::string_view jis_form;
};
constexpr JisForm kJisForms[] = {
    {"\xef\xbc\x8d", "\xe2\x88\x92"},  // FULLWIDTH HYPHEN-MINUS: MINUS SIGN
    {"\xef\xbd\x9e", "\xe3\x80\x9c"},  // FULLWIDTH TILDE: WAVE DASH
    {"\xe2\x88\xa5", "\xe2\x80\x96"},  // PARALLEL TO: DOUBLE VERTICAL LINE
    {"\xef\xbf\xa0", "\xc2\xa2"},      // FULLWIDTH CENT SIGN: CENT SIGN
    {"\xef\xbf\xa1", "\xc2\xa3"},      // FULLWIDTH POUND SIGN: POUND SIGN
    {"\xef\xbf\xa2", "\xc2\xac"},      // FULLWIDTH NOT SIGN: NOT SIGN
};

// The bytes of the UTF-8 character that starts `text` (valid UTF-8, from the converter).
std::size_t utf8_character_size(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t size = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return std::min(size, text.size());
}

}  // namespace

std::optional<std::string> cp932_to_charset(std::string_view cp932, const std::string& charset) {
  // Through UTF-8, where a character the target lacks can be looked at one by one.
  Converter to_utf8("UTF-8", kCp932);
  if (!to_utf8.ok()) return std::nullopt;
  std::string utf8;
  while (!to_utf8.convert(cp932, utf8)) {
    utf8.push_back('?');
    cp932.remove_prefix(cp932_character_size(cp932));
  }
  if (equal_ignoring_case(charset, "UTF-8") || equal_ignoring_case(charset, "UTF8")) return utf8;
  Converter converter(charset.c_str(), "UTF-8");
  if (!converter.ok()) return std::nullopt;
  // The JIS sets take their own forms even where they also have CP932's in a supplement (the
  // full-width tilde of JIS X 0212), which few terminals show.
  const bool jis = starts_with_ignoring_case(charset, "EUC-JP") ||
                   starts_with_ignoring_case(charset, "EUCJP") ||
                   starts_with_ignoring_case(charset, "ISO-2022-JP");
  std::string shown;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const std::string_view character = rest.substr(0, utf8_character_size(rest));
    rest.remove_prefix(character.size());
    std::string_view form = character;
    if (jis)
      for (const JisForm& own : kJisForms)
        if (character == own.cp932_form) form = own.jis_form;
    if (!converter.convert(form, shown)) shown.push_back('?');
  }
  return shown;
}

namespace {
// The user's locale, for the system's words alone: the program itself keeps the "C" rules, so
// that no byte of a Shift JIS text is taken for a letter of another alphabet.
locale_t g_user_locale = static_cast<locale_t>(0);
}  // namespace

std::string use_user_locale() {
  if (g_user_locale == static_cast<locale_t>(0))
    g_user_locale = ::newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "", static_cast<locale_t>(0));
  if (g_user_locale == static_cast<locale_t>(0)) return ::nl_langinfo(CODESET);
  return ::nl_langinfo_l(CODESET, g_user_locale);
}

std::string error_words(int error) {
  if (g_user_locale == static_cast<locale_t>(0)) return std::strerror(error);
  return ::strerror_l(error, g_user_locale);
}

std::optional<std::string> utf8_to_charset(std::string_view utf8, const std::string& charset) {
  Converter converter(charset.c_str(), "UTF-8");
  if (!converter.ok()) return std::nullopt;
  std::string shown;
  while (!converter.convert(utf8, shown)) {
    shown.push_back('?');
    utf8.remove_prefix(utf8_character_size(utf8));
  }
  return shown;
}

Utf8ToCp932 utf8_to_cp932(std::string_view utf8) {
  Utf8ToCp932 result;
  Converter converter(kCp932, "UTF-8");
  std::string_view rest = utf8;
  if (converter.ok() && converter.convert(rest, result.cp932)) {
    result.converted = true;
  } else {
    result.cp932.clear();
    result.failed_at = utf8.size() - rest.size();
  }
  return result;
}

std::string name_from_control_file(std::string_view bytes) { return std::string(bytes); }

}  // namespace replypad
