// NIF: the header layout decides the menu, the fields taken from the header and the command block.
#include "writers/nif/nif_writer.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "texts/fields.hpp"
#include "writers/nif/title_file.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// "０．レスポンス  １．新規発言　２．メ－ル　："
constexpr SjisText kPairMenu{
    "\x82O\x81"
    "D\x83\x8c\x83X\x83|\x83\x93\x83X  \x82P\x81"
    "D\x90V\x8bK\x94\xad\x8c\xbe\x81@"
    "\x82Q\x81"
    "D\x83\x81\x81|\x83\x8b\x81@\x81"
    "F",
    "０．レスポンス  １．新規発言　２．メ－ル　：", "0.Response  1.New post  2.Mail:"};

// "０．新規発言　１．メ－ル　："
constexpr SjisText kBracketMenu{
    "\x82O\x81"
    "D\x90V\x8bK\x94\xad\x8c\xbe\x81@\x82P\x81"
    "D\x83\x81\x81|\x83\x8b\x81@\x81"
    "F",
    "０．新規発言　１．メ－ル　：", "0.New post  1.Mail:"};

// "'SUB:題名 (漢字で20文字まで)  本文（300 行まで　終了の/E,/POSTは　不要）"
constexpr SjisText kSubjectComment{
    "'SUB:\x91\xe8\x96\xbc (\x8a\xbf\x8e\x9a\x82\xc5"
    "20\x95\xb6\x8e\x9a\x82\xdc\x82\xc5)  \x96{"
    "\x95\xb6\x81i300 \x8ds\x82\xdc\x82\xc5\x81@\x8fI\x97\xb9\x82\xcc/E,/POST\x82\xcd\x81@\x95s"
    "\x97v\x81j",
    "'SUB:題名 (漢字で20文字まで)  本文（300 行まで　終了の/E,/POSTは　不要）"};

// "'一行目にハンドルネームとタイトル (漢字で20文字まで) 本文（100 行まで）"
constexpr SjisText kHpComment{
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83n\x83\x93\x83h\x83\x8b\x83l\x81[\x83\x80\x82\xc6\x83^\x83"
    "C\x83g\x83\x8b (\x8a\xbf\x8e\x9a\x82\xc5"
    "20\x95\xb6\x8e\x9a\x82\xdc\x82\xc5) \x96{\x95\xb6"
    "\x81i100 \x8ds\x82\xdc\x82\xc5\x81j",
    "'一行目にハンドルネームとタイトル (漢字で20文字まで) 本文（100 行まで）"};

constexpr SjisText kTexts[] = {kPairMenu, kBracketMenu, kSubjectComment, kHpComment};

// The asterisks begin where a subject of 20 double-byte characters ends.
constexpr std::string_view kRuler =
    "'--------+---------+---------+---------+**********************************";

constexpr std::size_t kArticleRead = 255;
constexpr std::size_t kBoardCodeWidth = 8;

enum class HeaderLine { none, first, second };

// Where a field stands in the header copies.
struct FieldSpot {
  HeaderLine line = HeaderLine::none;
  std::size_t column = 0;
  std::size_t width = 0;
};

constexpr FieldSpot kNoField{};
constexpr FieldSpot on_first(std::size_t column, std::size_t width) {
  return {HeaderLine::first, column, width};
}
constexpr FieldSpot on_second(std::size_t column, std::size_t width) {
  return {HeaderLine::second, column, width};
}

enum class MailTo { sender, my_id_and_sender };

struct LayoutFields {
  NifHeaderKind kind;
  FieldSpot article_number, quote_number, sender_id, mail_subject, pt_subject, com_subject,
      message_code;
  MailTo mail_to;
};

// Layouts without a row here (NoHeader, ShortDate) give no fields.
constexpr LayoutFields kLayouts[] = {
    {NifHeaderKind::ShortPair, on_first(0, 3), on_first(0, 3), on_first(10, 8), on_first(38, 40),
     on_first(39, 39), on_first(38, 40), on_second(1, 2), MailTo::my_id_and_sender},
    {NifHeaderKind::LongPair, on_first(0, 5), on_first(0, 5), on_first(12, 8), on_first(38, 40),
     on_first(39, 39), on_first(38, 40), on_second(1, 2), MailTo::my_id_and_sender},
    {NifHeaderKind::SenderDate, kNoField, kNoField, on_first(22, 8), on_second(10, 40), kNoField,
     kNoField, kNoField, MailTo::my_id_and_sender},
    // The number goes into the quote prefix only, not into the article facts.
    {NifHeaderKind::BracketDate, kNoField, on_first(0, 3), on_first(23, 8), on_first(37, 40),
     kNoField, kNoField, kNoField, MailTo::sender},
};

const LayoutFields* layout_of(NifHeaderKind kind) {
  for (const LayoutFields& row : kLayouts)
    if (row.kind == kind) return &row;
  return nullptr;
}

// A field of a header copy keeps its width, as the copy is blank-filled to its own: a character
// across either end of the field is left out, and a blank takes its place at the field's end.
std::string field_text(FieldSpot spot, std::string_view line1, std::string_view line2) {
  std::string field;
  switch (spot.line) {
    case HeaderLine::first:
      field = column_text(line1, spot.column, spot.width);
      break;
    case HeaderLine::second:
      field = column_text(line2, spot.column, spot.width);
      break;
    case HeaderLine::none:
      return {};
  }
  const std::string_view copy = spot.line == HeaderLine::first ? line1 : line2;
  if (spot.column < copy.size())
    fit_to_width(field, std::min(spot.width, copy.size() - spot.column));
  return field;
}

// What the user asked for; `plain` is the one template of a layout without a command block.
enum class Reply { response, new_post, mail, plain };

Question question_for(NifHeaderKind kind) {
  switch (kind) {
    case NifHeaderKind::ShortPair:
    case NifHeaderKind::LongPair:
      return Question::menu(kPairMenu, 3);
    case NifHeaderKind::BracketDate:
      return Question::menu(kBracketMenu, 2);
    case NifHeaderKind::SenderDate:
    case NifHeaderKind::NoHeader:
    case NifHeaderKind::ShortDate:
      break;
  }
  return Question::confirmation();
}

// The reply that `choice` picks from the question of `kind`.
Reply reply_for(NifHeaderKind kind, int choice) {
  const auto index = static_cast<std::size_t>(choice);
  switch (kind) {
    case NifHeaderKind::ShortPair:
    case NifHeaderKind::LongPair: {
      constexpr Reply kChoices[] = {Reply::response, Reply::new_post, Reply::mail};
      return kChoices[index];
    }
    case NifHeaderKind::BracketDate: {
      constexpr Reply kChoices[] = {Reply::new_post, Reply::mail};
      return kChoices[index];
    }
    case NifHeaderKind::SenderDate:
      return Reply::mail;
    case NifHeaderKind::NoHeader:
    case NifHeaderKind::ShortDate:
      break;
  }
  return Reply::plain;
}

bool is_pair(NifHeaderKind kind) {
  return kind == NifHeaderKind::ShortPair || kind == NifHeaderKind::LongPair;
}

// The command block's lines after its rule line, without line ends; empty for a template
// without a block.
std::vector<std::string> command_block(const Run& run, const TitleTable& titles, NifHeaderKind kind,
                                       Reply reply, const NifFields& fields) {
  const std::string& position = run.state.position;
  const std::string board_code = column_text(position, 0, kBoardCodeWidth);
  const std::string subject_comment(kSubjectComment.bytes);
  std::vector<std::string> block;
  if (reply == Reply::mail) {
    const LayoutFields* layout = layout_of(kind);
    std::string to = "TO:";
    if (layout != nullptr && layout->mail_to == MailTo::my_id_and_sender &&
        !run.profile.my_id.empty())
      to += run.profile.my_id + ",";
    block = {"*COM", "MAIL", ""};
    block.push_back("SUB:re:" + fields.mail_subject);
    block.push_back(to + fields.sender_id);
    block.push_back(subject_comment);
  } else if (kind == NifHeaderKind::BracketDate && reply == Reply::new_post) {
    block = {"*HP", board_code, find_title(titles, TitleHalf::hp, position),
             std::string(kHpComment.bytes)};
  } else if (is_pair(kind) && reply != Reply::plain) {
    if (starts_with_bytes(position, "F"))
      block = {"*COM", position, "MES " + fields.message_code, "SUB:re:" + fields.com_subject};
    else
      block = {"*PT", board_code, find_title(titles, TitleHalf::pt, position),
               "SUB:re:" + fields.pt_subject};
    if (reply == Reply::response) block.push_back("RE:" + fields.article_number);
    block.push_back(subject_comment);
  } else {
    return {};
  }
  block.emplace_back(kRuler);
  return block;
}

bool quotes_with_number(NifHeaderKind kind) {
  const LayoutFields* layout = layout_of(kind);
  return layout != nullptr && layout->quote_number.line != HeaderLine::none;
}

class NifWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    // The board names come first: a title file that cannot be read ends the run before any
    // question.
    for (const TitleHalf half : {TitleHalf::hp, TitleHalf::pt})
      if (Status read =
              read_title_file_half(run.services.files, run.state.title_file_path, half, titles_);
          !read)
        return read.error();
    std::string line;
    if (run.article_file->read_line(line, kArticleRead)) {
      kind_ = recognise_nif_header(line);
      run.article.header_kind = static_cast<std::int16_t>(kind_);
      header_line1_ = nif_header_copy(line, kNifFirstCopyWidth);
      if (kind_ != NifHeaderKind::BracketDate) {
        // An article of a single line gets no template; the editor still opens on it.
        if (!run.article_file->read_line(line, kArticleRead)) return std::optional<Question>();
        header_line2_ = nif_header_copy(line, kNifSecondCopyWidth);
      }
    }
    return question_for(kind_);
  }

  TemplateRest write_head(Run& run, int choice) override {
    const Reply reply = reply_for(kind_, choice);
    ArticleInfo& article = run.article;
    fields_ = nif_fields(kind_, header_line1_, header_line2_);
    article.article_number = fields_.article_number;
    // Only a mail answers the sender of a bracket-dated article; its other reply shows the
    // board.
    article.sender_id = kind_ == NifHeaderKind::BracketDate && reply != Reply::mail
                            ? column_text(run.state.position, 0, kBoardCodeWidth)
                            : fields_.sender_id;
    if (run.profile.pad_mode == PadMode::on) {
      const std::vector<std::string> block = command_block(run, titles_, kind_, reply, fields_);
      if (!block.empty()) write_pad_line(run, kRuleLine);
      for (const std::string& block_line : block) write_pad_text_line(run, block_line);
    }
    return TemplateRest::fixed_lines_and_body;
  }

  std::string quote_prefix(const Run& run) const override {
    const QuoteRule rule{.prefixes_on = run.profile.pad_mode == PadMode::on,
                         .numbered_article = quotes_with_number(kind_)};
    return replypad::quote_prefix(run.profile, rule, fields_.quote_number);
  }

 private:
  TitleTable titles_;
  NifHeaderKind kind_ = NifHeaderKind::NoHeader;
  std::string header_line1_;
  std::string header_line2_;
  NifFields fields_;
};

}  // namespace

std::span<const SjisText> nif_texts() { return kTexts; }

void cut_at_last_cr(std::string& text) {
  const std::size_t cr = text.rfind('\r');
  if (cr != std::string::npos) text.erase(cr);
}

void fit_to_width(std::string& text, std::size_t width) {
  // A character across the width is left out whole, as every cut leaves it.
  text.resize(std::min(text.size(), sjis_cut(text, width)));
  text.resize(width, ' ');
}

std::string nif_header_copy(std::string_view line, std::size_t width) {
  std::string copy = cut_text(line, width);
  // A line ending in LF alone would keep its LF, and a field reaching it would split its
  // template line in two.
  if (!copy.empty() && copy.back() == '\n') copy.pop_back();
  cut_at_last_cr(copy);
  fit_to_width(copy, width);
  return copy;
}

NifFields nif_fields(NifHeaderKind kind, std::string_view header_line1,
                     std::string_view header_line2) {
  const LayoutFields* layout = layout_of(kind);
  if (layout == nullptr) return {};
  const auto field = [&](FieldSpot spot) { return field_text(spot, header_line1, header_line2); };
  return {.article_number = field(layout->article_number),
          .quote_number = field(layout->quote_number),
          .sender_id = field(layout->sender_id),
          .mail_subject = field(layout->mail_subject),
          .pt_subject = field(layout->pt_subject),
          .com_subject = field(layout->com_subject),
          .message_code = field(layout->message_code)};
}

Result<TemplateOutcome> write_nif_template(Run& run) {
  NifWriter writer;
  return write_template(run, writer);
}

}  // namespace replypad
