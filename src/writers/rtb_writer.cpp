// RTB: board code, number and sender from the position string, the title from "Subject :".
#include "writers/rtb_writer.hpp"

#include "texts/fields.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// "０．レスポンス　１．新発言　２．メ－ル："
constexpr SjisText kMenu{
    "\x82O\x81"
    "D\x83\x8c\x83X\x83|\x83\x93\x83X\x81@\x82P\x81"
    "D\x90V\x94\xad\x8c\xbe\x81@"
    "\x82Q\x81"
    "D\x83\x81\x81|\x83\x8b\x81"
    "F",
    "０．レスポンス　１．新発言　２．メ－ル：", "0.Response  1.New post  2.Mail:"};

// "'一行目にタイトルを入力してください ( ２４文字 ) "
constexpr SjisText kTitleComment{
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xf0\x93\xfc\x97\xcd\x82\xb5"
    "\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2 ( \x82Q\x82S\x95\xb6\x8e\x9a ) ",
    "'一行目にタイトルを入力してください ( ２４文字 ) "};

// The asterisks start where a title of 24 double-byte characters ends.
constexpr SjisText kTitleRuler{
    "'---\xa5----+----\xa5----+----\xa5----+----\xa5----+----.---**************************",
    "'---･----+----･----+----･----+----･----+----.---**************************"};

// A text added to this writer must be listed here too, or rtb_texts() does not hand it out; the
// shared confirmation text is not among them.
constexpr SjisText kTexts[] = {kMenu, kTitleComment, kTitleRuler};

constexpr std::string_view kSubjectLabel = "Subject :";
// The label fills columns 0 to 8 and column 9 is skipped, so "Subject : Hello" gives "Hello".
constexpr std::size_t kTitleColumn = 10;
constexpr std::size_t kArticleRead = 255;

enum class Reply { response, new_post, mail };

// Reads up to and including the subject line; the body follows it.
std::string find_title(LineReader& article) {
  std::string line;
  // The reader is the one the quoted body later continues from, so header lines consumed here are
  // never quoted. Without a subject line the loop runs to the end of the article: the title is
  // empty and no body is left to quote.
  while (article.read_line(line, kArticleRead)) {
    if (starts_with_bytes(line, kSubjectLabel)) return title_from_line(line, kTitleColumn);
  }
  return {};
}

// read_facts must run first, as write_template sees to: it sets the mail flag that write_head and
// quote_prefix rely on.
class RtbWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    ArticleInfo& article = run.article;
    const std::string& position = run.state.position;
    mail_article_ = starts_with_bytes(position, "MAIL");
    article.header_kind = mail_article_ ? 0 : 1;
    article.board_code = column_text(position, 0, 4);
    // Parsing stops at the first byte that is no digit, so the sender behind the number does no
    // harm: "ABCD  12USER01" gives board "ABCD", number "12" and sender "USER01". A value out of
    // range leaves the number as it was.
    parse_article_number(column_text(position, 4, position.size()), article.article_number);
    article.sender_id = column_text(position, 8, 10);
    article.title = find_title(*run.article_file);
    if (mail_article_) return Question::confirmation();
    return Question::menu(kMenu, 3);
  }

  TemplateRest write_head(Run& run, int choice) override {
    constexpr Reply kChoices[] = {Reply::response, Reply::new_post, Reply::mail};
    // A confirmation yields choice 0, which the table would turn into a response, so the mail flag
    // goes first. For the menu the table's order must match the digits shown in kMenu.
    const Reply reply = mail_article_ ? Reply::mail : kChoices[choice];
    const ArticleInfo& article = run.article;
    if (run.profile.pad_mode == PadMode::on) {
      write_pad_line(run, kRuleLine);
      if (reply == Reply::mail) {
        // Trimmed in a copy, so the article facts keep the sender at its full width.
        std::string sender = article.sender_id;
        trim_trailing_spaces(sender);
        write_pad_text_line(run, "*MAL");
        write_pad_text_line(run, sender);
      } else if (reply == Reply::response) {
        write_pad_text_line(run, "*RES");
        write_pad_text_line(run, article.board_code);
        write_pad_text_line(run, article.article_number.substr(0, 4));
      } else {
        write_pad_text_line(run, "*BOA");
        write_pad_text_line(run, article.board_code);
      }
      write_pad_text_line(run, kTitleComment);
      write_pad_text_line(run, kTitleRuler);
    }
    // Outside the PAD mode test: the title line depends on the profile's own setting alone.
    write_title_line(run);
    return TemplateRest::fixed_lines_and_body;
  }

  std::string quote_prefix(const Run& run) const override {
    // The article's kind decides, not the reply picked: a board article answered by mail can still
    // be quoted as "#12:".
    const QuoteRule rule{.prefixes_on = run.profile.pad_mode == PadMode::on,
                         .numbered_article = !mail_article_};
    return replypad::quote_prefix(run.profile, rule, run.article.article_number);
  }

 private:
  bool mail_article_ = false;
};

}  // namespace

std::span<const SjisText> rtb_texts() { return kTexts; }

Result<TemplateOutcome> write_rtb_template(Run& run) {
  RtbWriter writer;
  return write_template(run, writer);
}

}  // namespace replypad
