// ERK: board codes, number and sender from the position string, the title from the third line.
#include "writers/erk_writer.hpp"

#include <array>
#include <vector>

#include "texts/fields.hpp"
#include "writers/fixed_lines.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// "０．アペンド　１．新発言　２．メ－ル："
constexpr SjisText kMenu{
    "\x82O\x81"
    "D\x83"
    "A\x83y\x83\x93\x83h\x81@\x82P\x81"
    "D\x90V\x94\xad\x8c\xbe\x81@\x82Q\x81"
    "D\x83\x81\x81|\x83\x8b\x81"
    "F",
    "０．アペンド　１．新発言　２．メ－ル：", "0.Append  1.New post  2.Mail:"};

constexpr SjisText kMailComment{
    "'\x93"
    "d\x8eq\x83\x81\x81[\x83\x8b\x83\x82\x81[\x83h\x82\xc5\x82\xb7\x81"
    "B\x88\xea\x8ds"
    "\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x89\xba"
    "\x82\xb3\x82\xa2\x81i\x82Q\x82O\x95\xb6\x8e\x9a\x88\xc8\x93\xe0\x81j",
    "'電子メールモードです。一行目にタイトルを入力して下さい（２０文字以内）"};

constexpr SjisText kAppendComment{
    "'\x83"
    "A\x83y\x83\x93\x83h\x83\x82\x81[\x83h\x82\xc5\x82\xb7\x81"
    "B\x83^\x83"
    "C\x83g\x83"
    "\x8b \x8fI\x92[..\x82\xcd\x95s\x97v",
    "'アペンドモードです。タイトル 終端..は不要"};

constexpr SjisText kNewPostComment{
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82"
    "\xc4\x89\xba\x82\xb3\x82\xa2\x81i\x82Q\x82O\x95\xb6\x8e\x9a\x88\xc8\x93\xe0\x81j\x81@\x8fI"
    "\x92[..\x82\xcd\x95s\x97v\x82\xc5\x82\xb7\x81"
    "B",
    "'一行目にタイトルを入力して下さい（２０文字以内）　終端..は不要です。"};

constexpr SjisText kTexts[] = {kMenu, kMailComment, kAppendComment, kNewPostComment};

// A column scale under the header, for the title the user types.
constexpr std::string_view kRuler =
    "'--------+---------+---------+--------************************************\r\n";

constexpr std::string_view kMailMarker = "<< MAIL >>";
constexpr std::string_view kMissingLevel = "  ";
constexpr std::size_t kFirstCodeColumn = 5;
constexpr std::size_t kCodeWidth = 2;
constexpr std::size_t kBoardCodes = 4;
constexpr std::size_t kNumberColumn = 13;
constexpr std::size_t kNumberWidth = 4;
constexpr std::size_t kSenderColumn = 17;
constexpr std::size_t kSenderWidth = 10;
constexpr std::size_t kTitleColumn = 27;
constexpr std::size_t kArticleRead = 255;

// Code `index` (0 to 3), its two bytes as they stand; shorter where the string ends or has a NUL.
std::string board_code(std::string_view position, std::size_t index) {
  return column_text(position, kFirstCodeColumn + index * kCodeWidth, kCodeWidth);
}

// Two blanks name a level that does not exist; so does a code the position string does not
// reach, rather than sending the host a path with empty parts.
bool level_exists(std::string_view code) { return !code.empty() && code != kMissingLevel; }

struct BoardPath {
  std::array<std::string, kBoardCodes> codes;
  std::size_t depth = 0;  // codes[0 .. depth) are the path, codes[depth] the last code
};

BoardPath board_path(std::string_view position) {
  BoardPath path;
  for (std::size_t i = 0; i < kBoardCodes; ++i) path.codes[i] = board_code(position, i);
  path.depth = static_cast<std::size_t>(board_depth(position));
  return path;
}

// `my_id` and a blank when the profile has one, then the sender ID as it stands.
std::string mail_address(const HostProfile& profile, const ArticleInfo& article) {
  if (profile.my_id.empty()) return article.sender_id;
  return profile.my_id + " " + article.sender_id;
}

enum class HeaderForm { board, mail };

void write_header_block(Run& run, ErkReply reply, HeaderForm form) {
  const HostProfile& profile = run.profile;
  const std::string& position = run.state.position;
  write_pad_line(run, kRuleLine);
  if (form == HeaderForm::mail) {
    write_pad_text_line(run, "*MAL");
    const std::string address = mail_address(profile, run.article);
    write_pad_text_line(run, profile.pad_mode == PadMode::erkmac ? "MW " + address : address);
    write_pad_text_line(run, kMailComment);
  } else {
    if (profile.pad_mode == PadMode::erkmac) {
      write_pad_text_line(run, reply == ErkReply::append ? "*APP" : "*BOA");
      write_pad_line(run, board_jump_line(reply, position));
    } else {
      write_pad_text_line(run, "*BOA");
      const BoardPath path = board_path(position);
      write_pad_text_line(
          run, path.codes[0] + " " + path.codes[1] + " " + path.codes[2] + " " + path.codes[3]);
    }
    write_pad_text_line(run, reply == ErkReply::append ? kAppendComment : kNewPostComment);
  }
  write_pad_line(run, kRuler);
}

class ErkWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    ArticleInfo& article = run.article;
    const std::string& position = run.state.position;
    mail_article_ = starts_with_bytes(position, kMailMarker);
    article.header_kind = mail_article_ ? 0 : 1;
    parse_article_number(column_text(position, kNumberColumn, position.size()),
                         article.article_number);
    article.sender_id = column_text(position, kSenderColumn, kSenderWidth);
    const std::vector<std::string> head = read_first_lines(run, 3, kArticleRead);
    if (head.size() == 3) article.title = title_from_line(head[2], kTitleColumn);
    // A mail article is answered by mail; the marker, not the reply kind, picks that form.
    if (mail_article_) return Question::confirmation();
    return Question::menu(kMenu, 3);
  }

  TemplateRest write_head(Run& run, int choice) override {
    constexpr ErkReply kChoices[] = {ErkReply::append, ErkReply::new_post, ErkReply::mail};
    reply_ = mail_article_ ? ErkReply::append : kChoices[choice];
    if (pad_on(run)) {
      const bool by_mail = mail_article_ || reply_ == ErkReply::mail;
      write_header_block(run, reply_, by_mail ? HeaderForm::mail : HeaderForm::board);
    }
    write_title_line(run);
    return TemplateRest::fixed_lines_and_body;
  }

  std::string quote_prefix(const Run& run) const override {
    const QuoteRule rule{.prefixes_on = pad_on(run), .numbered_article = !mail_article_};
    return replypad::quote_prefix(run.profile, rule, run.article.article_number);
  }

  // The template closes itself: its ATO lines, then the command that ends an append.
  void write_tail(Run& run) override {
    write_ato_block(run);
    // In a mail article the marker's "IL" stands where code 1 would.
    const std::string& position = run.state.position;
    const std::string first_code = board_code(position, 0);
    if (pad_on(run) && reply_ == ErkReply::append && level_exists(first_code) && first_code != "IL")
      write_pad_line(run, ap_command_line(position, run.article.article_number));
  }

 private:
  static bool pad_on(const Run& run) { return run.profile.pad_mode != PadMode::none; }

  bool mail_article_ = false;
  ErkReply reply_ = ErkReply::append;
};

}  // namespace

std::span<const SjisText> erk_texts() { return kTexts; }

int board_depth(std::string_view position) {
  for (std::size_t index = kBoardCodes - 1; index > 0; --index)
    if (level_exists(board_code(position, index))) return static_cast<int>(index);
  return 0;
}

std::string board_jump_line(ErkReply reply, std::string_view position) {
  const BoardPath path = board_path(position);
  std::string line = "BJ /";
  for (std::size_t i = 0; i < path.depth; ++i) {
    if (i > 0) line += '/';
    line += path.codes[i];
  }
  line += "|BW " + path.codes[path.depth];
  if (reply == ErkReply::append) line += " " + column_text(position, kNumberColumn, kNumberWidth);
  return line + "\r\n";
}

std::string ap_command_line(std::string_view position, std::string_view article_number) {
  const BoardPath path = board_path(position);
  std::string line = "AP ";
  for (std::size_t i = 0; i < path.depth; ++i) line += '\\' + path.codes[i];
  line += " " + path.codes[path.depth] + " " + std::string(article_number);
  return line + "\r\n";
}

Result<TemplateOutcome> write_erk_template(Run& run) {
  ErkWriter writer;
  return write_template(run, writer);
}

}  // namespace replypad
