// Tests of the RTB template: the prompt, the header block of each reply kind, title, MAE lines
// and quoted body, compared as whole PAD files.
#include "writers/rtb_writer.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "support/fakes.hpp"

namespace replypad {
namespace {

using namespace std::string_literals;

// Runs write_rtb_template against an in-memory terminal and file system and compares what it
// leaves behind byte for byte. A Setup holds the position string, article, keys and profile
// switches. run_rtb turns it into a fresh fake run, commits the PAD file if one was opened, and
// copies the results into an Outcome. expect_written then checks the outcome, the PAD bytes and
// the console, while the tests of article fields and cancelling keys call run_rtb directly.
// Expected PAD text is put together from header, kTitle, kMae and body in the order the template
// writes them.
constexpr const char* kArticlePath = "/log/ART.TXT";
constexpr const char* kPadPath = "/home/u/RTB.PAD";

// "０．レスポンス　１．新発言　２．メ－ル："
const std::string kMenuText =
    "\x82O\x81"
    "D\x83\x8c\x83X\x83|\x83\x93\x83X\x81@\x82P\x81"
    "D\x90V\x94\xad\x8c\xbe\x81@\x82Q"
    "\x81"
    "D\x83\x81\x81|\x83\x8b\x81"
    "F";
// "[CR] ＰＡＤ作成  [ESC] 中止 ："
const std::string kConfirmPrompt =
    "[CR] \x82o\x82`\x82"
    "c\x8d\xec\x90\xac  [ESC] \x92\x86\x8e~ \x81"
    "F";
// "'一行目にタイトルを入力してください ( ２４文字 ) "
const std::string kTitleComment =
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82"
    "\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2 ( \x82Q\x82S\x95\xb6\x8e\x9a ) ";
// The ruler is 74 bytes, as wide as the rule line: 48 from the literal and 26 asterisks. Its full
// stop is byte 45, the width to which TitleAndBody expects a long title to be cut.
const std::string kRuler =
    "'---\xa5----+----\xa5----+----\xa5----+----\xa5----+----.---" + std::string(26, '*');

// The 74 blanks wipe what stood on row 24 but leave the cursor behind them, so the position is
// sent a second time before the text. The colour is set last, just ahead of the text, and is not
// reset here.
std::string prompt(const std::string& text) {
  return "\x1b[24;1H" + std::string(74, ' ') + "\x1b[24;1H\x1b[32m" + text;
}
// These two must stay below the texts they are built from: strings at namespace scope in one
// source file are initialised in the order they are defined.
const std::string kMenuPrompt = prompt(kMenuText);
const std::string kConfirmScreen = prompt(kConfirmPrompt);

std::string crlf(std::string_view text) { return std::string(text) + "\r\n"; }

// The header block: the rule line, the reply kind's lines, the title comment and the ruler.
std::string header(std::initializer_list<std::string_view> kind_lines) {
  std::string block = "'" + std::string(73, '*') + "\r\n";
  for (std::string_view line : kind_lines) block += crlf(line);
  return block + crlf(kTitleComment) + crlf(kRuler);
}

// A position string has fixed columns: 0-3 the board code, 4-7 the article number, 8-17 the sender
// padded with blanks. "BORD0123SENDER01  " therefore gives BORD, 123 and SENDER01. The code MAIL
// marks a mail article, which is asked for confirmation instead of showing the menu.
const std::string kBoard = "BORD0123SENDER01  ";
const std::string kMail = "MAIL0000SENDER02  ";

// Lines before the subject are not quoted; a later "Subject :" line is body.
const std::string kArticle =
    "From    : SENDER01\r\n"
    "Subject : Re: weather\r\n"
    "\r\n"
    "It rained.\r\n"
    "Subject : quoted\r\n"
    "Bye";
const std::string kTitle = crlf("Re: weather");
std::string body(std::string_view prefix) {
  // The blank line after the subject is the first quoted line, so it carries a prefix too. The
  // last line has no line end, and none may be added.
  const std::string p(prefix);
  return p + "\r\n" + p + "It rained.\r\n" + p + "Subject : quoted\r\n" + p + "Bye";
}
// run_rtb sets four MAE lines, and only the first two are expected here: the empty third entry
// ends the list, so the fourth must not appear.
const std::string kMae = "Greetings.\r\n-- mae --\r\n";

// The defaults describe a board article answered with CR, and a case names just the fields it
// changes. Designated initialisers must follow the declaration order, so moving a field here can
// stop cases from compiling.
struct Setup {
  std::string position = kBoard;
  std::string article = kArticle;
  std::string keys = "\r";
  PadMode pad_mode = PadMode::on;
  bool quote_numbered = true;
  bool title_line = true;
  bool sansyo = true;
  std::optional<std::string> pad_before = std::nullopt;  // none: the user has no PAD file yet
};

// Holds copies, because the fake run that produced the values is gone when run_rtb returns.
struct Outcome {
  std::optional<TemplateOutcome> result;  // none: an error
  std::optional<std::string> pad;         // none: no PAD file
  std::string console;
  ArticleInfo article;
};

Outcome run_rtb(const Setup& setup) {
  testing::FakeRun fake;
  fake.terminal.set_keys(setup.keys);
  fake.files.files[kArticlePath] = setup.article;
  if (setup.pad_before) fake.files.files[kPadPath] = *setup.pad_before;
  // The article has to be in the fake file system before this open, and the reader made from it
  // must live until the template has been written.
  auto source = fake.files.open_for_reading(kArticlePath);
  LineReader article(**source, LineMode::binary);
  fake.run.article_file = &article;
  fake.run.state.position = setup.position;
  fake.run.state.pad_path = kPadPath;
  HostProfile& profile = fake.run.profile;
  profile.pad_mode = setup.pad_mode;
  profile.quote_mark = "> ";
  profile.quote_numbered = setup.quote_numbered;
  profile.title_line = setup.title_line;
  profile.sansyo = setup.sansyo;
  profile.mae_lines = {"Greetings.", "-- mae --", "", "never written"};
  // The closing lines are the frame's, tested with it.
  profile.ato_lines = {};

  Outcome outcome;
  const Result<TemplateOutcome> result = write_rtb_template(fake.run);
  if (result) outcome.result = *result;
  // A cancelled run has no PAD file to commit. Otherwise the commit comes before the file is
  // copied below, so that the outcome holds the finished bytes.
  if (fake.run.pad) {
    const Status written = fake.run.pad->commit();
    EXPECT_TRUE(written) << written.error().message.words();
  }
  // The count is checked first because indexing a map creates a missing entry, which would make
  // "no PAD file" look like an empty one.
  if (fake.files.files.count(kPadPath)) outcome.pad = fake.files.files[kPadPath];
  outcome.console = fake.terminal.output;
  outcome.article = fake.run.article;
  EXPECT_FALSE(fake.files.pad_locked);
  return outcome;
}

// The console defaults to the menu, so cases with a mail article must give kConfirmScreen
// themselves.
struct WrittenCase {
  const char* name;
  Setup setup;
  std::string pad;
  std::string console = kMenuPrompt;
};

void expect_written(const WrittenCase& c) {
  SCOPED_TRACE(c.name);
  // An error leaves the result empty, which compares unequal to written and so fails the first
  // check.
  const Outcome outcome = run_rtb(c.setup);
  EXPECT_EQ(outcome.result, TemplateOutcome::written);
  EXPECT_EQ(outcome.pad, c.pad);
  EXPECT_EQ(outcome.console, c.console);
}

// The key picks the header block, while the position picks the quote prefix: key 2 on board
// article 0123 gives a *MAL header but still quotes with "#123:". A mail article gets the quote
// mark even though the profile asks for numbers. In the append case the trailing Ctrl-Z goes and
// the new text starts in its place.
TEST(RtbWriter, ReplyKinds) {
  const std::string response = header({"*RES", "BORD", "123"}) + kTitle + kMae;
  const WrittenCase cases[] = {
      {"response by CR", {}, response + body("#123:")},
      {"response by 0", {.keys = "0"}, response + body("#123:")},
      {"new post", {.keys = "1"}, header({"*BOA", "BORD"}) + kTitle + kMae + body("#123:")},
      // Mail to the sender of a board article still quotes with the article number.
      {"mail from a board article",
       {.keys = "2"},
       header({"*MAL", "SENDER01"}) + kTitle + kMae + body("#123:")},
      {"mail article",
       {.position = kMail},
       header({"*MAL", "SENDER02"}) + kTitle + kMae + body("> "),
       kConfirmScreen},
      {"quote mark instead of numbers", {.quote_numbered = false}, response + body("> ")},
      {"appended after a Ctrl-Z",
       {.pad_before = "old\r\n\x1a"},
       "old\r\n" + response + body("#123:")},
  };
  for (const auto& c : cases) expect_written(c);
}

// Both PAD modes other than on drop the header block and also the quote prefix, but the body
// itself is still copied. In the last case the old file ends without a line end, so "old" gets a
// CR LF before the first new line.
TEST(RtbWriter, ProfileSwitches) {
  const WrittenCase cases[] = {
      {"PAD mode off", {.pad_mode = PadMode::none}, kTitle + kMae + body("")},
      {"PAD mode ERKMAC", {.pad_mode = PadMode::erkmac}, kTitle + kMae + body("")},
      {"PAD mode off, mail article",
       {.position = kMail, .pad_mode = PadMode::none},
       kTitle + kMae + body(""),
       kConfirmScreen},
      {"no quoted body", {.sansyo = false}, header({"*RES", "BORD", "123"}) + kTitle + kMae},
      {"no title line",
       {.title_line = false},
       header({"*RES", "BORD", "123"}) + kMae + body("#123:")},
      {"nothing but MAE",
       {.pad_mode = PadMode::none, .title_line = false, .sansyo = false, .pad_before = "old"},
       "old\r\n" + kMae},
  };
  for (const auto& c : cases) expect_written(c);
}

// The number is not confined to columns 4-7 when it is parsed: "-1234" is read whole and quoted as
// "#-1234:", while the header line keeps its first four characters, "-123". Without a number the
// header line stays empty and the prefix shrinks to "#:". Trailing blanks of a sender are dropped,
// except when it is all blanks.
TEST(RtbWriter, PositionFields) {
  const WrittenCase cases[] = {
      {"board code shorter than 4",
       {.position = "AB"},
       header({"*RES", "AB", ""}) + kTitle + kMae + body("#:")},
      {"no number in columns 4-7",
       {.position = "BORD    SENDER01  "},
       header({"*RES", "BORD", ""}) + kTitle + kMae + body("#:")},
      {"number of more than 4 characters",
       {.position = "BORD-1234NDER"},
       header({"*RES", "BORD", "-123"}) + kTitle + kMae + body("#-1234:")},
      {"mail sender kept to 10 bytes",
       {.position = "BORD0001ABCDEFGHIJKL", .keys = "2"},
       header({"*MAL", "ABCDEFGHIJ"}) + kTitle + kMae + body("#1:")},
      {"mail sender all blank",
       {.position = "MAIL0001          ", .sansyo = false},
       header({"*MAL", std::string(10, ' ')}) + kTitle + kMae,
       kConfirmScreen},
      {"lower-case mail is a board",
       {.position = "mail0005X"},
       header({"*RES", "mail", "5"}) + kTitle + kMae + body("#5:")},
  };
  for (const auto& c : cases) expect_written(c);
}

// The expected values are listed as number, sender, title, board code and header kind. Here the
// sender keeps its padding, unlike in the *MAL line. A NUL ends the board code alone:
// "AB\0D0012SENDER" gives AB, yet 12 and SENDER are still found at their columns. That string
// needs its explicit length of 14, or it would end at the NUL.
TEST(RtbWriter, ArticleInfoFromPositionAndSubject) {
  const struct {
    const char* name;
    std::string position;
    std::string article;
    ArticleInfo expected;
  } cases[] = {
      {"board", kBoard, kArticle, {"123", "SENDER01  ", "Re: weather", "BORD", 1}},
      {"mail", "MAIL0007ABC       xyz", kArticle, {"7", "ABC       ", "Re: weather", "MAIL", 0}},
      {"stops at a NUL",
       std::string("AB\0D0012SENDER", 14),
       kArticle,
       {"12", "SENDER", "Re: weather", "AB", 1}},
      {"empty position", "", kArticle, {"", "", "Re: weather", "", 1}},
      {"title cut to 60",
       kBoard,
       "Subject : " + std::string(70, 'T') + "\r\n",
       {"123", "SENDER01  ", std::string(60, 'T'), "BORD", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ESC: the fields are taken before the prompt, and nothing more happens.
    const Outcome outcome = run_rtb({.position = c.position, .article = c.article, .keys = ""});
    EXPECT_EQ(outcome.article.board_code, c.expected.board_code);
    EXPECT_EQ(outcome.article.article_number, c.expected.article_number);
    EXPECT_EQ(outcome.article.sender_id, c.expected.sender_id);
    EXPECT_EQ(outcome.article.title, c.expected.title);
    EXPECT_EQ(outcome.article.header_kind, c.expected.header_kind);
  }
}

// The title in the PAD file is cut to 45 bytes, shorter than the 60 kept in the article fields.
// "Subject : " takes 10 bytes, so with CR LF a line of 12 has an empty title and one of 13 has a
// single character. A 300-byte line is read as 255 and 45 bytes, and both pieces get the prefix.
// The s suffix keeps the NUL inside the last literals.
TEST(RtbWriter, TitleAndBody) {
  const std::string head = header({"*RES", "BORD", "123"});
  const std::string fifty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
  const std::string y300(300, 'y');
  const WrittenCase cases[] = {
      {"50-byte title cut to 45",
       {.article = "Subject : " + fifty + "\r\nbody\r\n"},
       head + crlf(fifty.substr(0, 45)) + kMae + "#123:body\r\n"},
      {"12-byte subject line",
       {.article = "Subject : \r\nbody\r\n"},
       head + "\r\n" + kMae + "#123:body\r\n"},
      {"13-byte subject line",
       {.article = "Subject : X\r\nbody\r\n"},
       head + "X\r\n" + kMae + "#123:body\r\n"},
      {"subject without a blank",
       {.article = "Subject :\r\nbody\r\n"},
       head + "\r\n" + kMae + "#123:body\r\n"},
      // Without a subject line the search reads the whole article: nothing is left to quote.
      {"no subject line",
       {.article = "From : X\r\nsubject : lower case\r\n Subject : indented\r\n"},
       head + "\r\n" + kMae},
      {"empty article", {.article = ""}, head + "\r\n" + kMae},
      {"line over 255 bytes quoted in two pieces",
       {.article = "Subject : T\r\n" + y300 + "\r\nend\r\n"},
       head + "T\r\n" + kMae + "#123:" + std::string(255, 'y') + "#123:" + std::string(45, 'y') +
           "\r\n#123:end\r\n"},
      {"bytes quoted as they stand",
       {.article = "Subject : T\r\n\x81@\x1a\rA\0B\r\n"s},
       head + "T\r\n" + kMae + "#123:\x81@\x1a\rA\0B\r\n"s},
  };
  for (const auto& c : cases) expect_written(c);
}

// Key 3 is the first one past the menu's three replies, and on a mail article even 0 cancels,
// since CR alone confirms. An existing PAD file must keep its trailing Ctrl-Z, which appending
// would have removed, and a missing one must not be created.
TEST(RtbWriter, OtherKeysCancelWithoutTouchingThePadFile) {
  const struct {
    const char* name;
    std::string position;
    std::string keys;
    std::string console;
  } cases[] = {
      {"ESC", kBoard, "\x1b", kMenuPrompt},
      {"end of input", kBoard, "", kMenuPrompt},
      {"9", kBoard, "9", kMenuPrompt},
      {"3", kBoard, "3", kMenuPrompt},
      {"letter", kBoard, "r", kMenuPrompt},
      {"mail article, 0", kMail, "0", kConfirmScreen},
      {"mail article, 2", kMail, "2", kConfirmScreen},
      {"mail article, ESC", kMail, "\x1b", kConfirmScreen},
  };
  for (const auto& c : cases) {
    for (const std::optional<std::string>& before :
         {std::optional<std::string>{}, std::optional<std::string>{"old\r\n\x1a"}}) {
      SCOPED_TRACE(std::string(c.name) + (before ? ", PAD file exists" : ", no PAD file"));
      const Outcome outcome =
          run_rtb({.position = c.position, .keys = c.keys, .pad_before = before});
      EXPECT_EQ(outcome.result, TemplateOutcome::cancelled);
      EXPECT_EQ(outcome.pad, before);
      EXPECT_EQ(outcome.console, c.console);
    }
  }
}

}  // namespace
}  // namespace replypad
