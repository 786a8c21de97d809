// Every text the program writes is the exact CP932 form of the readable text kept beside it,
// by iconv's table on POSIX and by the system's own on Windows.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <vector>

#include "calendar/date_format.hpp"
#include "driver/run.hpp"
#include "writers/hosts.hpp"
#include "writers/template_frame.hpp"

namespace replypad {
namespace {

#ifdef _WIN32
// Windows's own table of code page 932, through UTF-16.
std::string to_cp932(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  // No UTF-8 sequence turns into more UTF-16 units than it has bytes (three bytes give one unit,
  // four give two), so this buffer is large enough. The call returns the units written, or 0 on
  // failure, which the resize turns into the empty string that the next check looks for.
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size)));
  EXPECT_FALSE(wide.empty()) << "not UTF-8: " << utf8;
  std::string out(wide.size() * 2, '\0');
  BOOL lost = FALSE;
  // Without an exact match the call may put in a default character and still succeed, so `lost`
  // has to be checked as well.
  out.resize(static_cast<std::size_t>(
      WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                          static_cast<int>(out.size()), nullptr, &lost)));
  EXPECT_FALSE(lost) << "not convertible: " << utf8;
  return out;
}
#else
std::string to_cp932(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(utf8), out(utf8.size() * 2 + 8, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  // iconv moves both pointers on and lowers both counts. Its result counts irreversible
  // conversions, so -1 alone means failure.
  const std::size_t converted = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  EXPECT_NE(converted, static_cast<std::size_t>(-1)) << "not convertible: " << utf8;
  // `out_left` is the unused tail: three kanji of 9 bytes give a buffer of 26, with 6 bytes
  // written and 20 left.
  out.resize(out.size() - out_left);
  return out;
}
#endif

void expect_cp932_forms(std::span<const SjisText> texts) {
  for (const SjisText& text : texts)
    EXPECT_EQ(to_cp932(text.readable), std::string(text.bytes)) << text.readable;
}

TEST(SjisTexts, BytesAreTheCp932FormOfTheReadableText) {
  const SjisText shared[] = {kConfirmText, kBatchPrompt};
  expect_cp932_forms(shared);
  expect_cp932_forms(calendar_texts());
}

TEST(SjisTexts, EveryHostsTextsAreTheirCp932Form) {
  for (const Host& host : hosts()) {
    SCOPED_TRACE(host.name);
    // An empty list would let the loop pass without comparing anything.
    EXPECT_FALSE(host.texts().empty());
    expect_cp932_forms(host.texts());
  }
}

}  // namespace
}  // namespace replypad
