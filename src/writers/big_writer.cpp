// BIG: the board name from the article's first line, number, sender and title from its third.
#include "writers/big_writer.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "calendar/time_format.hpp"
#include "texts/fields.hpp"
#include "writers/fixed_lines.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// "０．レスポンス　１．新発言　２．メ－ル　３．ＯＳＬ　："
constexpr SjisText kMenu{
    "\x82O\x81"
    "D\x83\x8c\x83X\x83|\x83\x93\x83X\x81@\x82P\x81"
    "D\x90V\x94\xad\x8c\xbe\x81@"
    "\x82Q\x81"
    "D\x83\x81\x81|\x83\x8b\x81@\x82R\x81"
    "D\x82n\x82r\x82k\x81@\x81"
    "F",
    "０．レスポンス　１．新発言　２．メ－ル　３．ＯＳＬ　：",
    "0.Response  1.New post  2.Mail  3.OSL:"};

// "'電子メ－ルモ－ドです。一行目にタイトルを入力してください ( ２１文字 ) "
constexpr SjisText kMailComment{
    "'\x93"
    "d\x8eq\x83\x81\x81|\x83\x8b\x83\x82\x81|\x83h\x82\xc5\x82\xb7\x81"
    "B\x88\xea\x8ds"
    "\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad"
    "\x82\xbe\x82\xb3\x82\xa2 ( \x82Q\x82P\x95\xb6\x8e\x9a ) ",
    "'電子メ－ルモ－ドです。一行目にタイトルを入力してください ( ２１文字 ) "};

// "'レスポンスをします。一行目にタイトルを入力してください ( １７文字 )"
constexpr SjisText kResponseComment{
    "'\x83\x8c\x83X\x83|\x83\x93\x83X\x82\xf0\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x88\xea\x8ds\x96\xda"
    "\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2 ( \x82P\x82V\x95\xb6\x8e\x9a )",
    "'レスポンスをします。一行目にタイトルを入力してください ( １７文字 )"};

// "'新規発言をします。一行目にタイトルを入力してください ( １７文字／２１文字 ) "
constexpr SjisText kNewPostComment{
    "'\x90V\x8bK\x94\xad\x8c\xbe\x82\xf0\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x88\xea\x8ds\x96\xda\x82"
    "\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82"
    "\xb3\x82\xa2 ( \x82P\x82V\x95\xb6\x8e\x9a\x81^\x82Q\x82P\x95\xb6\x8e\x9a ) ",
    "'新規発言をします。一行目にタイトルを入力してください ( １７文字／２１文字 ) "};

constexpr SjisText kTexts[] = {kMenu, kMailComment, kResponseComment, kNewPostComment};

// The asterisks start where the title limit named in the comment above each ruler ends: 21
// double-byte characters for mail, 17 for a response, 17 or 21 (the "x") for a new post.
constexpr std::string_view kMailRuler =
    "'--------+---------+---------+---------+--********************************";
constexpr std::string_view kResponseRuler =
    "'--------+---------+---------+---*****************************************";
constexpr std::string_view kNewPostRuler =
    "'--------+---------+---------+---x-----+--********************************";

constexpr std::string_view kMailName = "<< MAIL >>";
constexpr std::string_view kModelName = "BIG-MODEL";
constexpr std::string_view kTeleName = "<< TELE >>";
constexpr std::string_view kQBoardPrefix = "Q-";

constexpr std::size_t kArticleRead = 255;
constexpr std::size_t kHeaderLines = 3;
// Line 1: the board name, which lands in columns 0-12 of the position string.
constexpr std::size_t kBoardNameColumn = 2;
constexpr std::size_t kBoardNameWidth = 13;
// Line 3: "/" in both columns marks a response header; then the sender and the title.
constexpr std::size_t kFirstSlashColumn = 9;
constexpr std::size_t kSecondSlashColumn = 12;
constexpr std::size_t kSenderColumn = 25;
constexpr std::size_t kSenderWidth = 10;
constexpr std::size_t kTitleColumn = 35;
// Position string of a Q board: "Q-" and the code that its header names.
constexpr std::size_t kQCodeColumn = 2;
constexpr std::size_t kQCodeWidth = 5;
constexpr std::size_t kMailSenderWidth = 8;
// With a response header the title line leaves out the title's first 8 bytes.
constexpr std::size_t kResponseTitleFrom = 8;
constexpr std::size_t kResponseTitleWidth = 34;
constexpr std::size_t kTitleLineWidth = 42;
constexpr std::string_view kOslTimePicture = "gghhmmss";
constexpr std::string_view kOslSuffix = ".lzh";

enum class Reply { plain, mail, response, new_post, osl };
// Whether the third line has the layout of a response: "/" at columns 9 and 12.
enum class ResponseHeader { no, yes };

// Columns 0-12 of the position become columns 2-14 of the first line; columns the line does not
// reach become NULs, which end the name for every reader of the position.
void take_board_name(std::string& position, std::string_view first_line) {
  const std::string_view line = without_line_end(first_line);
  std::string name(kBoardNameWidth, '\0');
  // A double-byte character across the name's last column is left out whole, as a NUL.
  const std::string taken = column_text(line, kBoardNameColumn, kBoardNameWidth);
  std::copy(taken.begin(), taken.end(), name.begin());
  if (position.size() > kBoardNameWidth) name.append(position, kBoardNameWidth);
  position = std::move(name);
}

ResponseHeader response_header_of(std::string_view third_line) {
  const bool slashes = third_line.size() > kSecondSlashColumn &&
                       third_line[kFirstSlashColumn] == '/' &&
                       third_line[kSecondSlashColumn] == '/';
  return slashes ? ResponseHeader::yes : ResponseHeader::no;
}

// ";" and the board name, blanks cut off.
std::string board_line(std::string_view position) {
  std::string line = ";" + column_text(position, 0, kBoardNameWidth);
  trim_trailing_spaces(line);
  return line;
}

std::string trimmed(std::string text) {
  trim_trailing_spaces(text);
  return text;
}

// An upload file named after the time of day, in the 8.3 form: PM020709.lzh.
std::string osl_file_name(Run& run) {
  return format_time(kOslTimePicture, current_time(run.services.clock)) + std::string(kOslSuffix);
}

void write_new_post_lines(Run& run) {
  const std::string& position = run.state.position;
  if (starts_with_bytes(position, kQBoardPrefix)) {
    write_pad_text_line(run, "*QBO");
    write_pad_text_line(run, ";Q");
    write_pad_text_line(run, trimmed(column_text(position, kQCodeColumn, kQCodeWidth)));
  } else {
    write_pad_text_line(run, "*BOA");
    write_pad_text_line(run, board_line(position));
  }
  write_pad_text_line(run, kNewPostComment);
  write_pad_text_line(run, kNewPostRuler);
}

void write_header_block(Run& run, Reply reply, ResponseHeader response_header) {
  const ArticleInfo& article = run.article;
  const std::string& position = run.state.position;
  write_pad_line(run, kRuleLine);
  switch (reply) {
    case Reply::mail:
      write_pad_text_line(run, "*MAL");
      write_pad_text_line(run, trimmed(cut_text(article.sender_id, kMailSenderWidth)));
      write_pad_text_line(run, kMailComment);
      write_pad_text_line(run, kMailRuler);
      break;
    case Reply::response:
      if (response_header == ResponseHeader::no) {
        write_new_post_lines(run);
        break;
      }
      write_pad_text_line(run, "*RES");
      write_pad_text_line(run, board_line(position));
      write_pad_text_line(run, article.article_number);
      write_pad_text_line(run, kResponseComment);
      write_pad_text_line(run, kResponseRuler);
      break;
    case Reply::new_post:
      write_new_post_lines(run);
      break;
    case Reply::osl:
      write_pad_text_line(run, "*OSL");
      write_pad_text_line(run, board_line(position));
      write_pad_text_line(run, article.article_number);
      write_pad_text_line(run, osl_file_name(run));
      write_pad_text_line(run, "*END");
      write_pad_line(run, kRuleLine);
      break;
    case Reply::plain:
      break;
  }
}

// The title line, commented out for an upload entry, which carries no message.
std::string title_line(const std::string& title, Reply reply, ResponseHeader response_header) {
  std::string line = reply == Reply::osl ? "'" : "";
  line += response_header == ResponseHeader::yes
              ? column_text(title, kResponseTitleFrom, kResponseTitleWidth)
              : cut_text(title, kTitleLineWidth);
  return line;
}

class BigWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    ArticleInfo& article = run.article;
    // An article of fewer lines leaves the facts of the missing ones empty; nothing is left to
    // quote.
    const std::vector<std::string> lines = read_first_lines(run, kHeaderLines, kArticleRead);
    if (!lines.empty()) take_board_name(run.state.position, lines[0]);
    if (lines.size() == kHeaderLines) {
      const std::string& third = lines[2];
      parse_article_number(third, article.article_number);
      article.sender_id = column_text(without_line_end(third), kSenderColumn, kSenderWidth);
      response_header_ = response_header_of(third);
      article.title = title_from_line(third, kTitleColumn);
    }
    board_ = classify_big_board(run.state.position);
    if (board_ == BigBoard::board) return Question::menu(kMenu, 4);
    return Question::confirmation();
  }

  TemplateRest write_head(Run& run, int choice) override {
    constexpr Reply kChoices[] = {Reply::response, Reply::new_post, Reply::mail, Reply::osl};
    if (board_ == BigBoard::board)
      reply_ = kChoices[choice];
    else
      reply_ = board_ == BigBoard::mail ? Reply::mail : Reply::plain;
    const bool pad_on = run.profile.pad_mode == PadMode::on;
    if (pad_on && reply_ != Reply::plain) write_header_block(run, reply_, response_header_);
    // An upload entry is no message: no closing lines follow its block.
    closes_itself_ = pad_on && reply_ == Reply::osl;
    if (run.profile.title_line)
      write_pad_text_line(run, title_line(run.article.title, reply_, response_header_));
    return reply_ == Reply::osl ? TemplateRest::nothing : TemplateRest::fixed_lines_and_body;
  }

  std::string quote_prefix(const Run& run) const override {
    const QuoteRule rule{.prefixes_on = run.profile.pad_mode == PadMode::on,
                         .numbered_article = reply_ != Reply::mail};
    return replypad::quote_prefix(run.profile, rule, run.article.article_number);
  }

  void write_tail(Run& run) override {
    if (!closes_itself_) write_ato_block(run);
  }

 private:
  BigBoard board_ = BigBoard::board;
  ResponseHeader response_header_ = ResponseHeader::no;
  Reply reply_ = Reply::response;
  bool closes_itself_ = false;
};

}  // namespace

std::span<const SjisText> big_texts() { return kTexts; }

BigBoard classify_big_board(std::string_view position) {
  if (starts_with_bytes(position, kMailName)) return BigBoard::mail;
  if (starts_with_bytes(position, kModelName) || starts_with_bytes(position, kTeleName))
    return BigBoard::plain;
  return BigBoard::board;
}

Result<TemplateOutcome> write_big_template(Run& run) {
  BigWriter writer;
  return write_template(run, writer);
}

}  // namespace replypad
