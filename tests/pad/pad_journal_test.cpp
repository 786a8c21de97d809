// The journal's file format: what it writes reads back, nothing damaged or written another way
// passes for a journal, and every name of one PAD file finds one journal name.
#include "pad/pad_journal.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

const PadJournal kJournal{"0000abcd0000ef01:7:1766235600.123456789", "/home/u/reply.pad", 120, true,
                          false};

TEST(PadJournal, ReadsBackWhatItWrites) {
  for (const PadJournal& journal :
       {kJournal, PadJournal{"fs:1234567:-", "/p", 0, false, true},
        PadJournal{"fs:42:-", "/a b/%20\nodd\x7f.pad", 18446744073709551615u, true, false}}) {
    EXPECT_EQ(parse_journal(journal_text(journal)), journal);
  }
  EXPECT_EQ(
      journal_text(kJournal),
      "replypad journal 2\nfile 0000abcd0000ef01:7:1766235600.123456789\n"
      "path /home/u/reply.pad\nsize 120\nctrl-z yes\ncreated no\ncheck " +
          [] {
            const std::string body =
                "replypad journal 2\nfile 0000abcd0000ef01:7:1766235600.123456789\n"
                "path /home/u/reply.pad\nsize 120\nctrl-z yes\ncreated no\n";
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", crc32(body));
            return std::string(hex);
          }() +
          "\n");
  // The check is the CRC-32 of zlib and of every other tool.
  EXPECT_EQ(crc32("123456789"), 0xcbf43926u);
  // A path is one line: a line end or a % in it is escaped.
  EXPECT_NE(journal_text({"i", "/x\n%y", 1, false, false}).find("path /x%0A%25y\n"),
            std::string::npos);
}

TEST(PadJournal, DamagedTextIsNoJournal) {
  const std::string good = journal_text(kJournal);
  std::string changed_size = good;
  changed_size.replace(changed_size.find("120"), 3, "121");
  std::string changed_check = good;
  changed_check[changed_check.size() - 2] ^= 1;
  // Written another way, with a check that fits: still not what a run writes.
  const auto rechecked = [](std::string body) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc32(body));
    return body + "check " + hex + "\n";
  };
  const std::string body = good.substr(0, good.rfind("check "));
  std::string leading_zero = body;
  leading_zero.replace(leading_zero.find("size 120"), 8, "size 0120");
  std::string lower_escape = journal_text({"i", "/x\n", 1, false, false});
  lower_escape = lower_escape.substr(0, lower_escape.rfind("check "));
  lower_escape.replace(lower_escape.find("%0A"), 3, "%0a");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"random bytes", std::string("\x8f\x00\xff\x1a replypad", 13)},
      {"cut short", good.substr(0, good.size() - 5)},
      {"cut before the check", body},
      {"a size changed", changed_size},
      {"the check changed", changed_check},
      {"the first version",
       "replypad journal 1\nfile 7\nsize 120\nctrl-z yes\ncreated no\n"
       "check 475832fd\n"},
      {"another version", "replypad journal 3" + good.substr(good.find('\n'))},
      {"twice", good + good},
      {"a leading zero in the size", rechecked(leading_zero)},
      {"an escape in lower case", rechecked(lower_escape)},
      {"no path", rechecked("replypad journal 2\nfile i\npath \nsize 1\nctrl-z no\ncreated no\n")},
      {"longer than a journal can be", rechecked(body + std::string(kJournalMax, ' '))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_journal(c.text), std::nullopt);
  }
}

// "%08x" of a checksum.
std::string hex_of(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

TEST(PadJournal, RewriteKeepsTheFormerBytesAsTheyAre) {
  // Any bytes at all: line ends, NULs, what looks like the journal's own lines.
  const std::string former("a\r\n\0\x1a\ncheck 00000000\nrewrite 1 2\n\x82\xa0", 33);
  const PadJournal journal{.identity = "fs:9:-",
                           .path = "/p",
                           .former_size = 7 + former.size(),
                           .rewrite = true,
                           .rewrite_at = 7,
                           .former_bytes = former};
  const std::string text = journal_text(journal);
  EXPECT_EQ(parse_journal(text), journal);
  // The lines, checked, then the bytes, which the lines count and check.
  const std::string lines =
      "replypad journal 2\nfile fs:9:-\npath /p\nsize 40\nctrl-z no\n"
      "created no\nrewrite 7 33 " +
      hex_of(crc32(former)) + "\n";
  EXPECT_EQ(text, lines + "check " + hex_of(crc32(lines)) + "\n" + former);
  // An append's journal is as it always was.
  EXPECT_EQ(journal_text(kJournal).find("rewrite"), std::string::npos);

  // Bytes that did not all reach the disk (cut short, a page of zeros): the run died making the
  // journal, before it changed the file.
  const std::string head = text.substr(0, text.size() - former.size());
  std::string zeroed = text;
  zeroed.replace(head.size() + 4, 8, 8, '\0');
  for (const std::string& torn : {head, text.substr(0, text.size() - 1), zeroed}) {
    const std::optional<PadJournal> parsed = parse_journal(torn);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->finished);
    EXPECT_TRUE(parsed->rewrite);
    EXPECT_EQ(parsed->former_size, journal.former_size);
  }

  const auto rechecked = [&](std::string changed) {
    return changed + "check " + hex_of(crc32(changed)) + "\n" + former;
  };
  const auto with = [&](std::string_view from, std::string_view to) {
    std::string changed = lines;
    changed.replace(changed.find(from), from.size(), to);
    return rechecked(changed);
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"more bytes than counted", text + "x"},
      {"bytes that do not reach the former size", with("size 40", "size 41")},
      {"no checksum of the bytes", with(" " + hex_of(crc32(former)), "")},
      {"a count too large to keep",
       with("rewrite 7 33", "rewrite 7 " + std::to_string(kRewriteBytesMax + 1))},
      {"bytes after an append's journal", journal_text(kJournal) + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_journal(c.text), std::nullopt);
  }
}

TEST(PadJournal, OneNameBesideTheFileEvenWhenTheNameIsLong) {
  EXPECT_EQ(journal_path("/home/u/reply.pad"), "/home/u/reply.pad-journal");
  EXPECT_EQ(journal_path("reply.pad"), "reply.pad-journal");
  const std::string fits(255 - 8, 'n');
  EXPECT_EQ(journal_path("/d/" + fits), "/d/" + fits + "-journal");
  // Too long for "-journal": the name's start, a checksum of the whole name, still unique.
  const std::string long_a(250, 'a');
  const std::string long_b = std::string(249, 'a') + "b";
  const std::string a = journal_path("/d/" + long_a);
  const std::string b = journal_path("/d/" + long_b);
  EXPECT_TRUE(a.starts_with("/d/aaaa"));
  EXPECT_TRUE(a.ends_with("-journal"));
  EXPECT_EQ(a.size() - 3, 255u);
  EXPECT_NE(a, b);
  EXPECT_EQ(journal_path("/d/" + long_a), a);  // the same every time
  // A UTF-8 character is not cut in two.
  std::string kana;
  for (int i = 0; i < 90; ++i) kana += "\xe3\x81\x82";  // あ
  const std::string journal = journal_path("/d/" + kana);
  const std::string name = journal.substr(3, journal.find('~') - 3);
  EXPECT_EQ(name.size() % 3, 0u);
}

}  // namespace
}  // namespace replypad
