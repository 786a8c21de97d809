// Every text the program writes is the exact CP932 form of the readable text kept beside it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <vector>

#include "calendar/date_format.hpp"
#include "driver/run.hpp"
#include "pad/template_steps.hpp"
#include "writers/big_writer.hpp"
#include "writers/erk_writer.hpp"
#include "writers/nif/nif_writer.hpp"
#include "writers/rtb_writer.hpp"
#include "writers/van_writer.hpp"

namespace replypad {
namespace {

std::string to_cp932(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(utf8), out(utf8.size() * 2 + 8, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t converted = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  EXPECT_NE(converted, static_cast<std::size_t>(-1)) << "not convertible: " << utf8;
  out.resize(out.size() - out_left);
  return out;
}

std::vector<SjisText> all_texts() {
  std::vector<SjisText> texts{kConfirmText, kBatchPrompt};
  for (auto group :
       {calendar_texts(), rtb_texts(), big_texts(), erk_texts(), van_texts(), nif_texts()})
    texts.insert(texts.end(), group.begin(), group.end());
  return texts;
}

TEST(SjisTexts, BytesAreTheCp932FormOfTheReadableText) {
  for (const SjisText& text : all_texts())
    EXPECT_EQ(to_cp932(text.readable), std::string(text.bytes)) << text.readable;
}

}  // namespace
}  // namespace replypad
