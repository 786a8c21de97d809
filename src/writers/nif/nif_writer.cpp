// NIF: the header layout decides the menu, the fields taken from the header and the command block.
#include "writers/nif/nif_writer.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "pad/fixed_lines.hpp"
#include "pad/template_steps.hpp"
#include "texts/fields.hpp"
#include "writers/nif/title_file.hpp"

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
    "０．レスポンス  １．新規発言　２．メ－ル　："};

// "０．新規発言　１．メ－ル　："
constexpr SjisText kBracketMenu{
    "\x82O\x81"
    "D\x90V\x8bK\x94\xad\x8c\xbe\x81@\x82P\x81"
    "D\x83\x81\x81|\x83\x8b\x81@\x81"
    "F",
    "０．新規発言　１．メ－ル　："};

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

std::string field_text(FieldSpot spot, std::string_view line1, std::string_view line2) {
  switch (spot.line) {
    case HeaderLine::first:
      return column_text(line1, spot.column, spot.width);
    case HeaderLine::second:
      return column_text(line2, spot.column, spot.width);
    case HeaderLine::none:
      break;
  }
  return {};
}

// What the user asked for; `plain` is the one template of a layout without a command block.
enum class Reply { response, new_post, mail, plain };

std::optional<Reply> ask_reply(Run& run, NifHeaderKind kind) {
  switch (kind) {
    case NifHeaderKind::ShortPair:
    case NifHeaderKind::LongPair: {
      constexpr Reply kChoices[] = {Reply::response, Reply::new_post, Reply::mail};
      return ask_menu(run, kPairMenu, kChoices);
    }
    case NifHeaderKind::BracketDate: {
      constexpr Reply kChoices[] = {Reply::new_post, Reply::mail};
      return ask_menu(run, kBracketMenu, kChoices);
    }
    case NifHeaderKind::SenderDate:
    case NifHeaderKind::NoHeader:
    case NifHeaderKind::ShortDate:
      break;
  }
  if (prompt_key(run, kConfirmText) != kKeyEnter) return std::nullopt;
  return kind == NifHeaderKind::SenderDate ? Reply::mail : Reply::plain;
}

bool is_pair(NifHeaderKind kind) {
  return kind == NifHeaderKind::ShortPair || kind == NifHeaderKind::LongPair;
}

// The command block's lines after its rule line, without line ends; empty for a template
// without a block.
std::vector<std::string> command_block(const Run& run, NifHeaderKind kind, Reply reply,
                                       const NifFields& fields) {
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
    block = {"*HP", board_code, find_title(run.state.title_rows, TitleHalf::hp, position),
             std::string(kHpComment.bytes)};
  } else if (is_pair(kind) && reply != Reply::plain) {
    if (starts_with_bytes(position, "F"))
      block = {"*COM", position, "MES " + fields.message_code, "SUB:re:" + fields.com_subject};
    else
      block = {"*PT", board_code, find_title(run.state.title_rows, TitleHalf::pt, position),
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

}  // namespace

std::span<const SjisText> nif_texts() { return kTexts; }

void cut_at_last_cr(std::string& text) {
  const std::size_t cr = text.rfind('\r');
  if (cr != std::string::npos) text.erase(cr);
}

void fit_to_width(std::string& text, std::size_t width) { text.resize(width, ' '); }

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

bool read_nif_titles(Run& run) { return read_hp_titles(run) && read_pt_titles(run); }

TemplateResult write_nif_template(Run& run) {
  ArticleInfo& article = run.article;
  const HostProfile& profile = run.profile;

  NifHeaderKind kind = NifHeaderKind::NoHeader;
  std::string header_line1;
  std::string header_line2;
  std::string line;
  if (run.article_file->read_line(line, kArticleRead)) {
    kind = recognise_nif_header(line);
    article.header_kind = static_cast<std::int16_t>(kind);
    header_line1 = nif_header_copy(line, kNifFirstCopyWidth);
    if (kind != NifHeaderKind::BracketDate) {
      // An article of a single line gets no template; the editor still opens on it.
      if (!run.article_file->read_line(line, kArticleRead)) return TemplateResult::written;
      header_line2 = nif_header_copy(line, kNifSecondCopyWidth);
    }
  }

  const std::optional<Reply> reply = ask_reply(run, kind);
  if (!reply) return TemplateResult::cancelled;

  if (!open_pad_file(run)) return TemplateResult::failed;

  const NifFields fields = nif_fields(kind, header_line1, header_line2);
  article.article_number = fields.article_number;
  // Only a mail answers the sender of a bracket-dated article; its other reply shows the board.
  article.sender_id = kind == NifHeaderKind::BracketDate && *reply != Reply::mail
                          ? column_text(run.state.position, 0, kBoardCodeWidth)
                          : fields.sender_id;

  if (profile.pad_mode == PadMode::on) {
    const std::vector<std::string> block = command_block(run, kind, *reply, fields);
    if (!block.empty()) write_pad_line(run, kRuleLine);
    for (const std::string& block_line : block) write_pad_text_line(run, block_line);
  }

  write_mae_block(run);
  if (profile.sansyo) {
    const QuoteRule rule{.prefixes_on = profile.pad_mode == PadMode::on,
                         .numbered_article = quotes_with_number(kind)};
    write_quoted_body(run, quote_prefix(profile, rule, fields.quote_number), kArticleRead);
  }
  return TemplateResult::written;
}

}  // namespace replypad
