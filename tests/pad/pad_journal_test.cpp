// The journal's file format: what it writes reads back, and nothing damaged passes for a journal.
#include "pad/pad_journal.hpp"

#include <gtest/gtest.h>

#include <string>

namespace replypad {
namespace {

TEST(PadJournal, ReadsBackWhatItWrites) {
  for (const PadJournal& journal : {PadJournal{"1234567", 0, false, true},
                                    PadJournal{"42", 18446744073709551615u, true, false}}) {
    EXPECT_EQ(parse_journal(journal_text(journal)), journal);
  }
  // The check is the CRC-32 of zlib and of every other tool.
  EXPECT_EQ(journal_text({"7", 120, true, false}),
            "replypad journal 1\nfile 7\nsize 120\nctrl-z yes\ncreated no\ncheck 475832fd\n");
  EXPECT_EQ(journal_path("dir/reply.pad"), "dir/reply.pad-journal");
}

TEST(PadJournal, DamagedTextIsNoJournal) {
  const std::string good = journal_text({"7", 120, true, false});
  std::string changed_size = good;
  changed_size.replace(changed_size.find("120"), 3, "121");
  std::string changed_check = good;
  changed_check[changed_check.size() - 2] ^= 1;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"random bytes", std::string("\x8f\x00\xff\x1a replypad", 13)},
      {"cut short", good.substr(0, good.size() - 5)},
      {"cut before the check", good.substr(0, good.find("check"))},
      {"a size changed", changed_size},
      {"the check changed", changed_check},
      {"another version", "replypad journal 2" + good.substr(good.find('\n'))},
      {"twice", good + good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_journal(c.text), std::nullopt);
  }
}

}  // namespace
}  // namespace replypad
