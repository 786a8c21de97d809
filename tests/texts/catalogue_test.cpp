// Tests of the message catalogue: what of a .po file it takes, and the translations in use.
#include "texts/catalogue.hpp"

#include <gtest/gtest.h>

#include "texts/messages.hpp"

namespace replypad {
namespace {

TEST(Catalogue, TakesTranslatedEntriesOfAPoFile) {
  const Catalogue catalogue = parse_po(
      "# a comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: ja\\n\"\n"
      "\n"
      "#. for the translator\n"
      "#: src/texts/messages.cpp:10\n"
      "#, no-c-format\n"
      "msgid \"cannot open '{1}': {2}\"\n"
      "msgstr \"'{1}' を開けません: {2}\"\n"
      "\n"
      "msgid \"\"\n"
      "\"two \\\"quoted\\\"\\n\"\n"
      "\"lines\\\\\"\r\n"
      "msgstr \"\"\r\n"
      "\"二行\\t\\n\"\r\n"
      "\"目\"\r\n"
      "\n"
      "#, fuzzy\n"
      "msgid \"fuzzy\"\n"
      "msgstr \"あいまい\"\n"
      "\n"
      "msgid \"untranslated\"\n"
      "msgstr \"\"\n"
      "\n"
      "msgctxt \"menu\"\n"
      "msgid \"in a context\"\n"
      "msgstr \"文脈つき\"\n"
      "\n"
      "msgid \"a file\"\n"
      "msgid_plural \"files\"\n"
      "msgstr[0] \"ファイル\"\n"
      "\n"
      "#~ msgid \"gone\"\n"
      "#~ msgstr \"消えた\"\n"
      "\n"
      "msgid \"bad escape\"\n"
      "msgstr \"\\q\"\n"
      "msgid \"no blank line before\"\n"
      "msgstr \"空行なし\"");
  EXPECT_EQ(catalogue.size(), 3u);
  ASSERT_NE(catalogue.find("cannot open '{1}': {2}"), nullptr);
  EXPECT_EQ(*catalogue.find("cannot open '{1}': {2}"), "'{1}' を開けません: {2}");
  ASSERT_NE(catalogue.find("two \"quoted\"\nlines\\"), nullptr);
  EXPECT_EQ(*catalogue.find("two \"quoted\"\nlines\\"), "二行\t\n目");
  ASSERT_NE(catalogue.find("no blank line before"), nullptr);
  for (const char* left_out :
       {"", "fuzzy", "untranslated", "in a context", "a file", "gone", "bad escape"})
    EXPECT_EQ(catalogue.find(left_out), nullptr) << left_out;
}

TEST(Catalogue, TranslatesFormsNotNamesWhileInUse) {
  Catalogue catalogue;
  catalogue.add("cannot open article file '{1}': {2}", "記事ファイル '{1}' を開けません: {2}");
  catalogue.add("No such file or directory", "ありません");
  const Message message =
      msg::cannot_open_article("{1}.txt", msg::system("No such file or directory"));
  use_catalogue(&catalogue);
  const std::string japanese = message_line(message);
  use_catalogue(nullptr);
  // A name and the system's words are shown as they stand, even where they read like a form.
  EXPECT_EQ(japanese, "replypad: 記事ファイル '{1}.txt' を開けません: No such file or directory\n");
  EXPECT_EQ(message.words(), "cannot open article file '{1}.txt': No such file or directory");
}

// Every form of the program has its Japanese translation in the catalogue compiled in.
TEST(Catalogue, TheJapaneseOneIsCompiledIn) {
  const Catalogue catalogue = parse_po(japanese_po());
  EXPECT_GT(catalogue.size(), 60u);
  ASSERT_NE(catalogue.find("interrupted"), nullptr);
  EXPECT_NE(*catalogue.find("interrupted"), "interrupted");
}

}  // namespace
}  // namespace replypad
