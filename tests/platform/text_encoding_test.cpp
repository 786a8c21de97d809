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

#ifndef _WIN32
TEST(Cp932ToCharset, GivesTheJisSetsTheirOwnFormsOfCp932sCharacters) {
  // "－～∥―￠￡￢" as CP932 writes them: in EUC-JP the minus sign, the wave dash, the double
  // vertical line, the dash and the cent, pound and not signs of JIS X 0208.
  EXPECT_EQ(cp932_to_charset("\x81\x7c\x81\x60\x81\x61\x81\x5c\x81\x91\x81\x92\x81\xca", "EUC-JP"),
            "\xa1\xdd\xa1\xc1\xa1\xc2\xa1\xbd\xa1\xf1\xa1\xf2\xa2\xcc");
  // A character no JIS set has (the NEC circled digit) is still one "?".
  EXPECT_EQ(cp932_to_charset("\x87\x40"
                             "a",
                             "EUC-JP"),
            "?a");
}
#endif

TEST(Charsets, WhichShowJapanese) {
  for (const char* charset : {"UTF-8", "utf8", "EUC-JP", "eucJP", "SJIS", "CP932", "GB18030"})
    EXPECT_TRUE(charset_shows_japanese(charset)) << charset;
  for (const char* charset : {"ANSI_X3.4-1968", "ISO-8859-1", "KOI8-R", ""})
    EXPECT_FALSE(charset_shows_japanese(charset)) << charset;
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
