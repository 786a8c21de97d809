// Tests of the NIF title file: which lines fill which half, the quoted code and name, the file
// lookup, and the comparison of board codes.
#include "writers/nif/title_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

// The path is in lower case; the tests that store the file as WNIF.DAT rely on this difference.
constexpr const char* kTitlePath = "/qk/wnif.dat";

// Names in Shift JIS.
const std::string kHobby = "\x8e\xef\x96\xa1";                // 趣味
const std::string kWhole = "\x91S\x91\xcc";                   // 全体
// The second character ends in 0x5c, the byte of a backslash, so the reader must not treat that
// byte as an escape.
const std::string kPc = "\x83p\x83\x5c\x83R\x83\x93";         // パソコン
const std::string kSoftTable = "\x83\x5c\x83t\x83g\x95\x5c";  // ソフト表
// Nine bytes, the most a name can hold. The "A" is joined on separately because directly after
// \x5c it would be read as another hex digit of that escape.
const std::string kSoftTableA = kSoftTable + "A";             // ソフト表A
// Ten bytes, with the last character in bytes 8 and 9, so a cut at 9 falls in the middle of it and
// leaves 8.
const std::string kSoftDisplay = kSoftTable + "\x8e\xa6";     // ソフト表示

// One half as "code=name" per row.
using Half = std::vector<std::string>;

// Turns one half of the table into plain strings, so that a whole half is compared at once and a
// mismatch prints readably.
Half half_of(const TitleTable& rows, TitleHalf half) {
  Half out;
  for (const TitleRow& row : rows)
    out.push_back(half == TitleHalf::hp ? row.hp_code + "=" + row.hp_name
                                        : row.pt_code + "=" + row.pt_name);
  return out;
}

// Five unfilled rows: an empty code and an empty name leave just the "=".
const Half kEmpty{"=", "=", "=", "=", "="};

// A file of CR LF lines.
std::string file_of(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  // Appending a string_view keeps NULs inside a line, provided the caller passes a std::string; a
  // plain literal would already end at its first NUL.
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

struct Read {
  Half hp;
  Half pt;
};

// Reads `half` of the title file at kTitlePath into `rows`; expects it to work.
void read_half(testing::FakeFileSystem& files, TitleHalf half, TitleTable& rows) {
  const Status read = read_title_file_half(files, kTitlePath, half, rows);
  // The error is read only when the check fails, since gtest evaluates the streamed part on
  // failure alone.
  EXPECT_TRUE(read) << read.error().message.words();
}

Read read_both(const std::string& file_bytes) {
  testing::FakeFileSystem files;
  files.files[kTitlePath] = file_bytes;
  // Both halves go into one table, as a row holds an hp pair and a pt pair. The second read must
  // therefore leave the first one's results alone.
  TitleTable rows;
  read_half(files, TitleHalf::hp, rows);
  read_half(files, TitleHalf::pt, rows);
  return {half_of(rows, TitleHalf::hp), half_of(rows, TitleHalf::pt)};
}

// A marker starting with 4 puts a line in the hp half, one starting with 6 in the pt half, and two
// leading blanks in both. Any other start, such as a single blank or a 5, puts it in neither. Rows
// fill from the top of each half separately, so a skipped line leaves no gap.
TEST(NifTitleFile, LinesFillTheHalvesTheirMarkersName) {
  struct Case {
    const char* name;
    std::string file;
    Half hp;
    Half pt;
  };
  // The long cases sit exactly on their limits. 73 bytes of filling and the 6 bytes of a quoted
  // code and name make 79, so the fourth quote is still seen; with 74 it is byte 80 and the line
  // is skipped. In the line read in pieces, 9 bytes and 246 of filling make 255, so the next piece
  // starts right at "FB" and is taken as a line of its own. In the case of five rows, the line
  // marked for both halves after F6 finds hp full but still gets the third pt row.
  const Case cases[] = {
      {"markers 4, 6 and two blanks",
       file_of({"\"FHOBBY\"\"" + kHobby + "\"\t4", "\"FPC\"\"" + kPc + "\"\t6",
                "\"FALL\"\"" + kWhole + "\"\t  ", "\"FHOBBY2\"\"b\"\t4 the rest of the marker"}),
       {"FHOBBY=" + kHobby, "FALL=" + kWhole, "FHOBBY2=b", "=", "="},
       {"FPC=" + kPc, "FALL=" + kWhole, "=", "=", "="}},
      {"only the first byte of a digit marker counts",
       file_of({"\"F46\"\"a\"\t46", "\"F64\"\"b\"\t64", "\"FB4\"\"c\"\t 4", "\"FB6\"\"d\"\t 6",
                "\"F5\"\"e\"\t5", "\"FONE\"\"f\"\t  4"}),
       {"F46=a", "FONE=f", "=", "=", "="},
       {"F64=b", "FONE=f", "=", "=", "="}},
      {"bytes around the quotes are ignored",
       file_of({"board \"FCODE\" named \"" + kHobby + "\" here\t4"}),
       {"FCODE=" + kHobby, "=", "=", "=", "="},
       kEmpty},
      {"leading tabs and runs of tabs separate once; later fields are ignored",
       file_of({"\t\t\"FA\"\"a\"\t\t\t4\t6", "\"FB\"\"b\"\tx\t4", "\"FC\"\"c\"\t6\t\t"}),
       {"FA=a", "=", "=", "=", "="},
       {"FC=c", "=", "=", "=", "="}},
      {"a line without a second field is skipped",
       file_of({"\"FA\"\"a\"", "\"FB\"\"b\"\t", "\"FC\"\"c\"  4", "\"FD\"\"d\"\t4"}),
       {"FD=d", "=", "=", "=", "="},
       kEmpty},
      {"a line short of four quotes leaves its row to the next",
       file_of({"\"FA\"\t4", "\"FB\"\"b\t4", "no quotes\t4", "\"FC\"\"c\"\t4"}),
       {"FC=c", "=", "=", "=", "="},
       kEmpty},
      {"the quotes must all stand in the first field",
       file_of({"\"FA\"\t4\t\"a\"", "\"FB\"\"b\"\t4"}),
       {"FB=b", "=", "=", "=", "="},
       kEmpty},
      {"empty code and name",
       file_of({"\"\"\"\"\t4", "\"FB\"\"\"\t6", "\"FC\"\"c\"\t4"}),
       {"=", "FC=c", "=", "=", "="},
       {"FB=", "=", "=", "=", "="}},
      {"five rows a half; the sixth qualifying line is ignored",
       file_of({"\"F1\"\"a\"\t4", "\"F2\"\"b\"\t  ", "\"F3\"\"c\"\t4", "\"P1\"\"p\"\t6",
                "\"F4\"\"d\"\t4", "\"F5\"\"e\"\t4", "\"F6\"\"f\"\t4", "\"P2\"\"q\"\t  "}),
       {"F1=a", "F2=b", "F3=c", "F4=d", "F5=e"},
       {"F2=b", "P1=p", "P2=q", "=", "="}},
      {"a name of 9 bytes is kept exactly",
       file_of({"\"FSOFT\"\"" + kSoftTableA + "\"\t4"}),
       {"FSOFT=" + kSoftTableA, "=", "=", "=", "="},
       kEmpty},
      // A character that the cut would split is left out whole.
      {"a code of 9 bytes and a name of 10 are cut to 8 and 9",
       file_of({"\"ABCDEFGHI\"\"" + kSoftDisplay + "\"\t4", "\"ABCDEFGH\"\"123456789\"\t6"}),
       {"ABCDEFGH=" + kSoftDisplay.substr(0, 8), "=", "=", "=", "="},
       {"ABCDEFGH=123456789", "=", "=", "=", "="}},
      {"quotes past the first 79 bytes of the field are not seen",
       file_of({std::string(73, 'x') + "\"C\"\"N\"\t4", std::string(74, 'x') + "\"D\"\"M\"\t4"}),
       {"C=N", "=", "=", "=", "="},
       kEmpty},
      {"a line longer than 255 bytes is read in pieces",
       file_of({"\"FA\"\"a\"\t4" + std::string(246, 'x') + "\"FB\"\"b\"\t6"}),
       {"FA=a", "=", "=", "=", "="},
       {"FB=b", "=", "=", "=", "="}},
      {"a Ctrl-Z ends the file",
       file_of({"\"FA\"\"a\"\t4", "\x1a\"FB\"\"b\"\t4"}),
       {"FA=a", "=", "=", "=", "="},
       kEmpty},
      {"a NUL ends the line",
       file_of({"\"FA\"\"a\"\t4", "\"FB\"\"b\"\0\t4"s}),
       {"FA=a", "=", "=", "=", "="},
       kEmpty},
      {"lines of LF only",
       "\"FA\"\"a\"\t4\n\"FB\"\"b\"\t6\n",
       {"FA=a", "=", "=", "=", "="},
       {"FB=b", "=", "=", "=", "="}},
      {"an empty file", "", kEmpty, kEmpty},
  };
  for (const Case& c : cases) {
    const Read read = read_both(c.file);
    EXPECT_EQ(read.hp, c.hp) << c.name;
    EXPECT_EQ(read.pt, c.pt) << c.name;
  }
}

TEST(NifTitleFile, ReadingAHalfReplacesThatHalfOnly) {
  testing::FakeFileSystem files;
  TitleTable rows;
  // Old values in both halves show which rows a read has touched.
  for (TitleRow& row : rows) row = {"OLDHP", "old", "OLDPT", "old"};
  // Two blanks mark the line for both halves, so it would show up in pt too if the read were not
  // limited to the half asked for.
  files.files[kTitlePath] = file_of({"\"FA\"\"a\"\t  "});

  read_half(files, TitleHalf::hp, rows);

  // The four rows without a line are emptied; no old entry remains below the new one.
  EXPECT_EQ(half_of(rows, TitleHalf::hp), (Half{"FA=a", "=", "=", "=", "="}));
  EXPECT_EQ(half_of(rows, TitleHalf::pt), Half(5, "OLDPT=old"));
}

// A missing file counts as success, since read_half expects the status to be good. Unlike an empty
// file, which empties the half, it leaves the old rows in place.
TEST(NifTitleFile, AMissingFileLeavesTheHalvesAsTheyWere) {
  testing::FakeFileSystem files;
  TitleTable rows;
  for (TitleRow& row : rows) row = {"OLDHP", "old", "OLDPT", "old"};
  // A file of another name in the same directory must not be picked up; its line would fill both
  // halves.
  files.files["/qk/other.dat"] = file_of({"\"FA\"\"a\"\t  "});

  read_half(files, TitleHalf::hp, rows);
  read_half(files, TitleHalf::pt, rows);

  EXPECT_EQ(half_of(rows, TitleHalf::hp), Half(5, "OLDHP=old"));
  EXPECT_EQ(half_of(rows, TitleHalf::pt), Half(5, "OLDPT=old"));
}

TEST(NifTitleFile, AFileInAnotherLetterCaseIsRead) {
  testing::FakeFileSystem files;
  TitleTable rows;
  files.files["/qk/WNIF.DAT"] = file_of({"\"FA\"\"a\"\t4", "\"FB\"\"b\"\t6"});

  read_half(files, TitleHalf::hp, rows);
  read_half(files, TitleHalf::pt, rows);

  EXPECT_EQ(half_of(rows, TitleHalf::hp), (Half{"FA=a", "=", "=", "=", "="}));
  EXPECT_EQ(half_of(rows, TitleHalf::pt), (Half{"FB=b", "=", "=", "=", "="}));
}

// The names' fields hold 9 bytes: a UTF-8 file must become Shift JIS before they are cut.
TEST(NifTitleFile, AUtf8FileReadsAsItsShiftJisTwin) {
  // Four katakana take 12 bytes in UTF-8 but 8 in Shift JIS, and the last name takes 13 against 9.
  // Cut to 9 bytes before the conversion, both would lose characters that fit.
  const std::string utf8 =
      file_of({"\"FHOBBY\"\"趣味\"\t4", "\"FPC\"\"パソコン\"\t6", "\"FSOFT\"\"ソフト表A\"\t  "});
  const Half hp{"FHOBBY=" + kHobby, "FSOFT=" + kSoftTableA, "=", "=", "="};
  const Half pt{"FPC=" + kPc, "FSOFT=" + kSoftTableA, "=", "=", "="};
  // The second round starts with a UTF-8 byte order mark, which must not change the result.
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
    const Read read = read_both(bytes);
    EXPECT_EQ(read.hp, hp);
    EXPECT_EQ(read.pt, pt);
  }
}

TEST(NifTitleFile, AFileWithoutAShiftJisFormFailsNamingItAsOpened) {
  testing::FakeFileSystem files;
  // The character without a Shift JIS form is on a line marked for pt, yet reading the hp half
  // fails as well: lines of the other half are not exempt from the conversion.
  files.files["/qk/WNIF.DAT"] = file_of({"\"FA\"\"趣味\"\t4", "\"FB\"\"😀\"\t6"});
  TitleTable rows;

  const Status read = read_title_file_half(files, kTitlePath, TitleHalf::hp, rows);
  // An ASSERT, because the next check reads the error, which a successful status would not have.
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message.words(),
            "cannot read control file '/qk/WNIF.DAT': line 2 has a character without a Shift JIS "
            "form");
}

TEST(NifTitleFile, FindTitleComparesCodesOnAtMostEightBytes) {
  // The last two rows stay empty. An empty position can match those, but their name is empty too,
  // the same answer as for no match.
  TitleTable rows{};
  // "AB" is also the code of the third row, so the search has to stop at the first match.
  rows[0] = {"AB", "first AB", "AB", "pt AB"};
  rows[1] = {"ABCDEFGH", "eight", "PTONLY", "pt only"};
  rows[2] = {"AB", "second AB", "", ""};
  struct Case {
    TitleHalf half;
    std::string position;
    std::string name;
  };
  const Case cases[] = {
      {TitleHalf::hp, "AB", "first AB"},  // the first row that matches
      {TitleHalf::hp, "ABC", ""},         // a code that is only the beginning
      {TitleHalf::hp, "A", ""},           // a position that is only the beginning
      {TitleHalf::hp, "ab", ""},          // letter case counts
      {TitleHalf::hp, "ABCDEFGH", "eight"},
      {TitleHalf::hp, "ABCDEFGHIJKL", "eight"},  // beyond 8 bytes nothing counts
      {TitleHalf::hp, "ABCDEFG", ""},
      {TitleHalf::hp, "PTONLY", ""},  // the other half's code
      {TitleHalf::pt, "AB", "pt AB"},
      {TitleHalf::pt, "PTONLY", "pt only"},
      {TitleHalf::pt, "ABCDEFGH", ""},
      {TitleHalf::hp, "", ""},  // only an unfilled row has an empty code
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_title(rows, c.half, c.position), c.name)
        << (c.half == TitleHalf::hp ? "hp " : "pt ") << c.position;
}

TEST(NifTitleFile, AFilledRowWithAnEmptyCodeAnswersAnEmptyPosition) {
  testing::FakeFileSystem files;
  // The first two quotes enclose nothing and the next two enclose the name, so the row has a name
  // but an empty code.
  files.files[kTitlePath] = file_of({"\"\"\"" + kHobby + "\"\t4"});
  TitleTable rows;

  read_half(files, TitleHalf::hp, rows);

  EXPECT_EQ(find_title(rows, TitleHalf::hp, ""), kHobby);
  // An empty code is compared like any other: it does not serve as a beginning that every position
  // matches.
  EXPECT_EQ(find_title(rows, TitleHalf::hp, "FA"), "");
}

}  // namespace
}  // namespace replypad
