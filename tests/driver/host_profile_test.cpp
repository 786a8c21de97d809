// Tests of the host profile: its keys, its sections, and where the file is looked for.
#include "driver/host_profile.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.hpp"
#include "support/platform_paths.hpp"

namespace replypad {
namespace {

using Lines = std::array<std::string, kFixedLineSlots>;
using testing::native_path;
using testing::search_path;

// Hands the bytes straight to parse_host_profile, with no search for the file and no conversion to
// Shift JIS, so the key and section tests see the parser alone. Tests that need the search or the
// conversion call read_host_profile through the fixture below.
HostProfile parse(const std::string& bytes) {
  testing::FakeFileSystem files;
  files.files["p"] = bytes;
  HostProfile profile;
  parse_host_profile(**files.open_for_reading("p"), profile);
  return profile;
}

// What sig_table holds when no signature section was read: each row is kSigRowMax characters '0',
// not an empty string. Tests compare with it to show that a table was left alone or was reset.
std::array<std::string, kSigRows> default_sig_table() {
  std::array<std::string, kSigRows> rows;
  rows.fill(std::string(kSigRowMax, '0'));
  return rows;
}

// The key's letter case matters and the value's does not: "PAD:one" switches the mode on, while
// "pad:ERKMAC" after "PAD:ON" changes nothing. A later PAD: line replaces an earlier one even when
// its value is empty, so "PAD:ON" followed by "PAD:" ends as none.
TEST(HostProfileKeys, PadMode) {
  const struct {
    const char* bytes;
    PadMode expected;
  } cases[] = {
      {"PAD:ON\n", PadMode::on},
      {"PAD:one\n", PadMode::on},
      {"PAD:upfile\n", PadMode::erkmac},
      {"PAD:ERKMAC\n", PadMode::erkmac},
      {"PAD:ON\nPAD:OFF\n", PadMode::none},
      {"PAD:ON\nPAD:\n", PadMode::none},
      {"PAD:ON\npad:ERKMAC\n", PadMode::on},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Compared as ints so that a failure shows plain numbers for the scoped enum.
    EXPECT_EQ(static_cast<int>(parse(c.bytes).pad_mode), static_cast<int>(c.expected));
  }
}

// Two kinds of switch are told apart. TITLE: and RESNUM: follow the last line, so a later OFF or
// NO clears them. IKATU: and SANSYO: stay set once their key was seen with ON, and a later OFF
// does not clear them.
TEST(HostProfileKeys, Switches) {
  // All four flags are compared at once, so a key that also changed another key's flag would fail
  // its row. The member order is the order of the values in the table's braces.
  struct Switches {
    bool batch_mode = false, title_line = false, resnum = false, sansyo = false;
    bool operator==(const Switches&) const = default;
  };
  const struct {
    const char* bytes;
    Switches expected;
  } cases[] = {
      {"IKATU:ONLY\n", {true, false, false, false}},
      {"IKATU:ON\nIKATU:OFF\n", {true, false, false, false}},
      {"TITLE:on\n", {false, true, false, false}},
      {"TITLE:ON\nTITLE:OFF\n", {false, false, false, false}},
      {"RESNUM:ON\n", {false, false, true, false}},
      {"RESNUM:ON\nRESNUM:NO\n", {false, false, false, false}},
      {"SANSYO:ON\nSANSYO:OFF\n", {false, false, false, true}},
      {"title:ON\nikatu:ON\n", {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const HostProfile p = parse(c.bytes);
    // The outer parentheses are needed: braces do not shield commas from the preprocessor, which
    // would otherwise split this into several macro arguments.
    EXPECT_TRUE((Switches{p.batch_mode, p.title_line, p.resnum, p.sansyo} == c.expected));
  }
}

// INYOU: feeds two fields. NUM in either letter case sets quote_numbered and leaves the mark
// alone, and another value becomes the mark with its trailing blank kept, so the two lines combine
// in either order. Values too long are cut, not refused: 15 letters of NICKNAME: keep 11, and 12
// of MYID: keep 9. The last row shows that a final line without a line end still counts.
TEST(HostProfileKeys, TextValues) {
  const struct {
    // A std::string and not a plain pointer, because one row has a NUL inside. Its length of 15 is
    // given outright: 9 bytes of key, "ab", the NUL, "cd" and the line end. The nickname stops at
    // the NUL.
    std::string bytes;
    std::string quote_mark;
    bool quote_numbered;
    std::string nickname, my_id;
  } cases[] = {
      {"INYOU:NUM\nINYOU:>\n", ">", true, "", ""},
      {"INYOU:>\nINYOU:NUM\n", ">", true, "", ""},
      {"INYOU:> \n", "> ", false, "", ""},
      {"INYOU:num\n", "", true, "", ""},
      {"INYOU:" + std::string(25, 'q') + "\n", std::string(kQuoteMarkMax, 'q'), false, "", ""},
      {"NICKNAME:ABCDEFGHIJKLMNO\n", "", false, "ABCDEFGHIJK", ""},
      {std::string("NICKNAME:ab\0cd\n", 15), "", false, "ab", ""},
      {"MYID:ABCDEFGHIJKL\n", "", false, "", "ABCDEFGHI"},
      {"NICKNAME:nick\nMYID:ABC", "", false, "nick", "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const HostProfile p = parse(c.bytes);
    EXPECT_EQ(p.quote_mark, c.quote_mark);
    EXPECT_EQ(p.quote_numbered, c.quote_numbered);
    EXPECT_EQ(p.nickname, c.nickname);
    EXPECT_EQ(p.my_id, c.my_id);
  }
}

TEST(HostProfileSections, RunToAnEmptyLineAndKeepLeadingBlanks) {
  // " MAE:" with a blank before it opens nothing, so "line one" is the first slot. The empty line
  // closes the section and " third" is dropped, as "late" is after the CR LF empty line that
  // closes ATO:.
  const HostProfile p =
      parse(" MAE:\nMAE:\nline one\n second\n\n third\nATO:\r\nbye\r\n\r\nlate\n");
  EXPECT_EQ(p.mae_lines, (Lines{"line one", " second", "", "", ""}));
  EXPECT_EQ(p.ato_lines, (Lines{"bye", "", "", "", ""}));
  EXPECT_EQ(p.sig_table, default_sig_table());
}

// Being inside a section does not hide a key: each of these lines fills a slot and also sets its
// field.
TEST(HostProfileSections, KeyLinesInsideAreStoredAndTakeEffect) {
  const HostProfile p = parse("MAE:\nTITLE:ON\nNICKNAME:nick\n\n");
  EXPECT_EQ(p.mae_lines, (Lines{"TITLE:ON", "NICKNAME:nick", "", "", ""}));
  EXPECT_TRUE(p.title_line);
  EXPECT_EQ(p.nickname, "nick");
}

TEST(HostProfileSections, HeaderInsideAnotherIsStoredThenOpens) {
  // "ATO:" takes the third slot of mae_lines, and from the next line on the text goes to ato_lines
  // only. The one empty line at the end is enough, since the first section was left when the
  // second opened.
  const HostProfile p = parse("MAE:\na\nb\nATO:\nx\ny\n\n");
  EXPECT_EQ(p.mae_lines, (Lines{"a", "b", "ATO:", "", ""}));
  EXPECT_EQ(p.ato_lines, (Lines{"x", "y", "", "", ""}));
}

TEST(HostProfileSections, SecondSectionStartsAtTheFirstSlot) {
  // Opening a section again does not clear it. "A" overwrites slot 0, while "2" and "3" remain
  // from the first section.
  const HostProfile p = parse("MAE:\n1\n2\n3\n\nMAE:\nA\n\n");
  EXPECT_EQ(p.mae_lines, (Lines{"A", "2", "3", "", ""}));
}

TEST(HostProfileSections, FullSectionIgnoresLinesToItsEnd) {
  // With its five slots taken, the section swallows everything up to the empty line: TITLE:ON sets
  // nothing and ATO: opens nothing, unlike in a section with room left. RESNUM:ON comes after the
  // empty line and works again.
  const HostProfile p = parse("MAE:\n1\n2\n3\n4\n5\n6\nTITLE:ON\nATO:\nz\n\nRESNUM:ON\n");
  EXPECT_EQ(p.mae_lines, (Lines{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(p.ato_lines, Lines{});
  EXPECT_FALSE(p.title_line);
  EXPECT_TRUE(p.resnum);
}

TEST(HostProfileSections, SignatureTableTakesTwentyRows) {
  std::string bytes = "SIGSIK:\n";
  std::array<std::string, kSigRows> expected;
  // Five rows more than the table holds and no empty line after them: rows 20 to 24 are dropped,
  // and the section may end with the file.
  for (std::size_t i = 0; i < 25; ++i) {
    const std::string row = "row " + std::to_string(i);
    bytes += row + "\n";
    if (i < kSigRows) expected[i] = row;
  }
  EXPECT_EQ(parse(bytes).sig_table, expected);
}

TEST(HostProfileSections, HeaderCase) {
  // Only the signature header is taken in lower case; "mae:" and "ato:" open nothing. One row read
  // replaces row 0 and leaves the zeros in the others.
  std::array<std::string, kSigRows> sig = default_sig_table();
  sig[0] = "row";
  const HostProfile lower_sig = parse("sigsik:\nrow\n\n");
  EXPECT_EQ(lower_sig.sig_table, sig);

  const HostProfile lower_mae = parse("mae:\nrow\n\nato:\nrow\n\n");
  EXPECT_EQ(lower_mae.mae_lines, Lines{});
  EXPECT_EQ(lower_mae.ato_lines, Lines{});
  EXPECT_EQ(lower_mae.sig_table, default_sig_table());
}

TEST(HostProfileSections, LongLinesComeInPieces) {
  const std::string m79(kProfileLineMax, 'm');
  // 100 characters fill two slots, 79 in the first and the remaining 21 in the second.
  EXPECT_EQ(parse("MAE:\n" + std::string(100, 'm') + "\n\n").mae_lines,
            (Lines{m79, std::string(21, 'm'), "", "", ""}));
  // A line of 79 characters is one line, its line end included: the section goes on.
  EXPECT_EQ(parse("MAE:\n" + m79 + "\nafter\n").mae_lines, (Lines{m79, "after", "", "", ""}));
  EXPECT_EQ(parse("MAE:\r\n" + m79 + "\r\nafter\r\n").mae_lines, (Lines{m79, "after", "", "", ""}));
  // A piece never ends inside a kanji: "亜" (88 9F) across the 79th byte starts the next one.
  const std::string kanji_across = std::string(78, 'm') + "\x88\x9f";
  // The first piece stops at 78 bytes although 79 would fit, and the two bytes of the kanji stay
  // together in the next slot.
  EXPECT_EQ(parse("MAE:\n" + kanji_across + "\n\n").mae_lines,
            (Lines{std::string(78, 'm'), "\x88\x9f", "", "", ""}));
}

// Gives each test its own fake run. The accessors return references into it, so a test prepares
// and checks the very state, profile and files that read_host_profile works on.
class HostProfileFile : public ::testing::Test {
 protected:
  std::map<std::string, std::string>& files() { return fake_.files.files; }
  // The fake file of this path, written with "/" and made the platform's.
  std::string& file(std::string_view posix_path) { return files()[native_path(posix_path)]; }
  // Joins the directories into one PATH value in the platform's form, so the same test can run on
  // each platform.
  void set_path(std::initializer_list<std::string_view> directories) {
    fake_.environment.values["PATH"] = search_path(directories);
  }
  RunState& state() { return fake_.run.state; }
  HostProfile& profile() { return fake_.run.profile; }

  testing::FakeRun fake_;
};

// Both places have a matching file, and the nickname tells which one was read. A find in the
// control directory leaves control_dir as it was.
TEST_F(HostProfileFile, ControlDirectoryComesBeforePath) {
  state().control_dir = native_path("/opt/qk/");
  state().profile_name = "BIG";
  file("/opt/qk/BIG.CTL") = "NICKNAME:dir\n";
  file("/usr/bin/BIG.ctl") = "NICKNAME:path\n";
  set_path({"/usr/bin"});
  ASSERT_TRUE(read_host_profile(fake_.run));
  EXPECT_EQ(profile().nickname, "dir");
  EXPECT_EQ(state().control_dir, native_path("/opt/qk/"));
  EXPECT_EQ(state().control_path, native_path("/opt/qk/BIG.CTL"));
}

TEST_F(HostProfileFile, FoundAlongPath) {
  state().control_dir = native_path("/opt/qk/");
  state().profile_name = "nif";
  file("/b/nif.ctl") = "NICKNAME:path\n";
  set_path({"/a", "/b"});
  ASSERT_TRUE(read_host_profile(fake_.run));
  EXPECT_EQ(profile().nickname, "path");
  // The directory of the find replaces the one set before, and it ends with a separator, as
  // control_dir does when a test sets it.
  EXPECT_EQ(state().control_dir, native_path("/b/"));
  EXPECT_EQ(state().control_path, native_path("/b/nif.ctl"));
}

TEST_F(HostProfileFile, FoundInAnotherLetterCase) {
  state().control_dir = native_path("/c/");
  state().profile_name = "nif";
  file("/c/nif.ctl") = "NICKNAME:case\n";
  ASSERT_TRUE(read_host_profile(fake_.run));
  EXPECT_EQ(profile().nickname, "case");
  EXPECT_EQ(state().control_dir, native_path("/c/"));
  // The path keeps the spelling of the file that was found, here with its extension in lower case.
  EXPECT_EQ(state().control_path, native_path("/c/nif.ctl"));
}

TEST_F(HostProfileFile, ResetsBeforeReading) {
  // Every field set here holds an old value, and the file sets only one MAE: line. Without a reset
  // "m2" to "m5" would survive, because a section overwrites just the slots it reaches.
  profile().nickname = "old";
  profile().quote_mark = "|";
  profile().mae_lines = {"m1", "m2", "m3", "m4", "m5"};
  profile().ato_lines = {"a1", "a2", "a3", "a4", "a5"};
  profile().sig_table.fill("old row");
  state().profile_name = "ERK";
  files()["ERK.CTL"] = "MAE:\nnew\n\n";
  ASSERT_TRUE(read_host_profile(fake_.run));
  EXPECT_EQ(profile().nickname, "");
  EXPECT_EQ(profile().quote_mark, "");
  EXPECT_EQ(profile().mae_lines, (Lines{"new", "", "", "", ""}));
  EXPECT_EQ(profile().ato_lines, Lines{});
  EXPECT_EQ(profile().sig_table, default_sig_table());
}

// A profile that is nowhere to be found is no error: the call succeeds, the old values are
// cleared, and both control_dir and control_path become empty. The last slots of ato_lines and
// sig_table are filled beforehand to show that the reset reaches the ends.
TEST_F(HostProfileFile, MissingProfileLeavesDefaults) {
  profile().nickname = "old";
  profile().quote_mark = "|";
  profile().mae_lines[0] = "m1";
  profile().ato_lines[4] = "a5";
  profile().sig_table[19] = "old row";
  state().control_dir = native_path("/opt/qk/");
  state().profile_name = "VAN";
  set_path({"/a", "/b"});
  ASSERT_TRUE(read_host_profile(fake_.run));
  EXPECT_EQ(profile().nickname, "");
  EXPECT_EQ(profile().quote_mark, "");
  EXPECT_EQ(profile().mae_lines, Lines{});
  EXPECT_EQ(profile().ato_lines, Lines{});
  EXPECT_EQ(profile().sig_table, default_sig_table());
  EXPECT_EQ(state().control_dir, "");
  EXPECT_EQ(state().control_path, "");
}

// One profile in Shift JIS and as UTF-8 editors save it: "＞ ", "太郎", "こんにちは。", "*H*年".
TEST_F(HostProfileFile, AUtf8ProfileReadsAsItsShiftJisTwin) {
  const std::string hello = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x42";
  // The second bytes of "郎" and "年" are the ASCII codes of Y and N, so those letters stand in the
  // literals. They also end the hex escapes before them.
  const std::string sjis = "INYOU:\x81\x84 \r\nNICKNAME:\x91\xbe\x98Y\r\nMAE:\r\n" + hello +
                           "\r\n\r\nATO:\r\n*H*\x94N\r\n\r\n";
  const std::string utf8 =
      "INYOU:＞ \r\nNICKNAME:太郎\r\nMAE:\r\nこんにちは。\r\n\r\nATO:\r\n*H*年\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"Shift JIS", sjis}, {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8}, {"UTF-8", utf8}};
  state().profile_name = "QKRTB";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files()["QKRTB.CTL"] = c.bytes;
    EXPECT_TRUE(read_host_profile(fake_.run));
    // The expected values are Shift JIS bytes in all three cases. With the byte-order mark this
    // also shows that the mark is taken off, since INYOU: on the first line would not be
    // recognised behind it.
    EXPECT_EQ(profile().quote_mark, "\x81\x84 ");
    EXPECT_EQ(profile().nickname, "\x91\xbe\x98Y");
    EXPECT_EQ(profile().mae_lines, (Lines{hello, "", "", "", ""}));
    EXPECT_EQ(profile().ato_lines, (Lines{"*H*\x94N", "", "", "", ""}));
  }
}

TEST_F(HostProfileFile, ShiftJisThatIsUtf8ByChanceKeepsItsBytes) {
  state().profile_name = "QKRTB";
  // Half-width "ﾃｽ" reads as UTF-8 "ý", and "ﾙ掲" as an Arabic letter and "f".
  files()["QKRTB.CTL"] = "NICKNAME:\xC3\xBD\r\nMAE:\r\n\xD9\x8C\x66\r\n\r\n";
  EXPECT_TRUE(read_host_profile(fake_.run));
  // Being valid UTF-8 is not enough for a file to be converted: the values must equal the bytes in
  // the file.
  EXPECT_EQ(profile().nickname, "\xC3\xBD");
  EXPECT_EQ(profile().mae_lines, (Lines{"\xD9\x8C\x66", "", "", "", ""}));
}

TEST_F(HostProfileFile, AProfileWithoutAShiftJisFormFailsNamingFileAndLine) {
  state().control_dir = native_path("/opt/qk/");
  state().profile_name = "QKRTB";
  // The profile name is in upper case and the file's name in lower case, and the message must give
  // the path as the file has it. The character without a form is on the third line, counted from
  // 1.
  file("/b/qkrtb.ctl") = "INYOU:＞\r\nMAE:\r\nこんにちは😀\r\n\r\n";
  set_path({"/a", "/b"});
  const Result<bool> read = read_host_profile(fake_.run);
  // An assertion that ends the test, because error() is read next and there is one only after a
  // failure.
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message.words(), "cannot read control file '" +
                                              native_path("/b/qkrtb.ctl") +
                                              "': line 3 has a character without a Shift JIS form");
}

}  // namespace
}  // namespace replypad
