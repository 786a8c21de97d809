// Conversions between CP932 and the terminal's or a control file's character set.
#include "platform/text_encoding.hpp"

#include <gtest/gtest.h>

namespace replypad {
namespace {

TEST(Cp932ToCharset, ShowsTextsInTheTerminalsCharacterSet) {
  // "ＰＡＤ作成" and the NEC era glyph "㍻", which only CP932 maps.
  EXPECT_EQ(cp932_to_charset("[CR] \x82o\x82`\x82"
                             "c\x8d\xec\x90\xac \x87\x7e",
                             "UTF-8"),
            "[CR] ＰＡＤ作成 ㍻");
  // A character without a form in the target becomes one "?", the rest goes on.
  EXPECT_EQ(cp932_to_charset("a\x8d\xec"
                             "b",
                             "ASCII"),
            "a?b");
  EXPECT_EQ(cp932_to_charset("abc", "NO-SUCH-CHARSET"), std::nullopt);
}

TEST(Utf8ToCp932, ConvertsOrSaysWhereItCannot) {
  const Utf8ToCp932 ok = utf8_to_cp932("INYOU:＞ −－");
  EXPECT_TRUE(ok.converted);
  EXPECT_EQ(ok.cp932, "INYOU:\x81\x84 \x81\x7c\x81\x7c");

  const Utf8ToCp932 bad = utf8_to_cp932("MAE:\r\nab😀c");  // an emoji has no CP932 form
  EXPECT_FALSE(bad.converted);
  EXPECT_EQ(bad.failed_at, 8u);
  EXPECT_EQ(bad.cp932, "");
}

}  // namespace
}  // namespace replypad
