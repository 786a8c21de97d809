// Character-set conversions with the C library's iconv.
#include <iconv.h>

#include <cerrno>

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

}  // namespace

std::optional<std::string> cp932_to_charset(std::string_view cp932, const std::string& charset) {
  Converter converter(charset.c_str(), kCp932);
  if (!converter.ok()) return std::nullopt;
  std::string shown;
  while (!converter.convert(cp932, shown)) {
    shown.push_back('?');
    cp932.remove_prefix(cp932_character_size(cp932));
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
