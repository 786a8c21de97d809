// VAN: board, kind and section from the position string, number, sender and title from the article.
#include "writers/van_writer.hpp"

#include <algorithm>

#include "texts/bytes.hpp"
#include "texts/fields.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// "レスポンス作成  ０．ボ－ド用　１．メ－ル用　："
constexpr SjisText kMenu{
    "\x83\x8c\x83X\x83|\x83\x93\x83X\x8d\xec\x90\xac  \x82O\x81"
    "D\x83{\x81|\x83h\x97p\x81@"
    "\x82P\x81"
    "D\x83\x81\x81|\x83\x8b\x97p\x81@\x81"
    "F",
    "レスポンス作成  ０．ボ－ド用　１．メ－ル用　：", "Response  0.To the board  1.By mail:"};

// "'一行目にタイトルと名前を入力してください ( ２０文字 ) "
constexpr SjisText kMailTitleComment{
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xc6\x96\xbc\x91O\x82\xf0\x93\xfc"
    "\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2 ( \x82Q\x82O\x95\xb6\x8e\x9a ) ",
    "'一行目にタイトルと名前を入力してください ( ２０文字 ) "};

// "'一行目にタイトルと名前を入力してください ( ３０文字 ) "
constexpr SjisText kBoardTitleComment{
    "'\x88\xea\x8ds\x96\xda\x82\xc9\x83^\x83"
    "C\x83g\x83\x8b\x82\xc6\x96\xbc\x91O\x82\xf0\x93\xfc"
    "\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2 ( \x82R\x82O\x95\xb6\x8e\x9a ) ",
    "'一行目にタイトルと名前を入力してください ( ３０文字 ) "};

// The asterisks start where a title of 20 (mail) or 30 (board) double-byte characters ends.
constexpr SjisText kMailTitleRuler{
    "'---\xa5----+----\xa5----+----\xa5----+----\xa5----+*********************************",
    "'---･----+----･----+----･----+----･----+*********************************"};
constexpr SjisText kBoardTitleRuler{
    "'---\xa5----+----\xa5----+----\xa5----+----\xa5----+----\xa5----+----\xa5----+**************",
    "'---･----+----･----+----･----+----･----+----･----+----･----+**************"};

// "発信者：", "文書名：" and "★内容": the labelled lines of the article header.
constexpr SjisText kSenderLabel{
    "\x94\xad\x90M\x8e\xd2\x81"
    "F",
    "発信者："};
constexpr SjisText kSubjectLabel{
    "\x95\xb6\x8f\x91\x96\xbc\x81"
    "F",
    "文書名："};
constexpr SjisText kContentsLabel{
    "\x81\x9a\x93\xe0\x97"
    "e",
    "★内容"};

constexpr SjisText kTexts[] = {kMenu,           kMailTitleComment, kBoardTitleComment,
                               kMailTitleRuler, kBoardTitleRuler,  kSenderLabel,
                               kSubjectLabel,   kContentsLabel};

constexpr std::size_t kArticleRead = 127;
constexpr std::size_t kSenderIdWidth = 8;
constexpr std::size_t kSigKeyColumn = 21;
constexpr std::size_t kSigCodeField = 4;
constexpr std::size_t kTitleField = 128;
constexpr std::size_t kNicknameWidth = 10;

enum class Reply { board, mail };

// The fields of the position string, as they stand there.
struct Position {
  bool mail_article = false;
  std::string board_id;
  std::string board_kind;  // three bytes or fewer
  std::string board_section;
};

Position read_position(std::string_view position) {
  return {.mail_article = starts_with_bytes(position, "MAIL"),
          .board_id = column_text(position, 0, 13),
          .board_kind = column_text(position, 13, 3),
          .board_section = column_text(position, 17, 2)};
}

// The sender's ID at `column`. A short line would bring its line end along, which would split the
// command block and every fixed line that shows the ID: the ID stops there instead. Only the
// line's own end stops it; a CR inside the ID's bytes is one of them.
std::string sender_at(std::string_view line, std::size_t column) {
  return column_text(without_line_end(line), column, kSenderIdWidth);
}

// Reads the header lines; the quoted body starts after the line that ended the scan.
void scan_header(LineReader& article_file, ArticleInfo& article) {
  const bool board_article = article.header_kind == 1;
  std::string line;
  for (std::size_t count = 1; article_file.read_line(line, kArticleRead); ++count) {
    if (board_article) {
      if (count == 1)
        parse_article_number(column_text(line, 1, line.size()), article.article_number);
      if (count == 2) article.sender_id = sender_at(line, 12);
      if (count == 3) article.title = title_from_line(line, 0);
      if (starts_with_bytes(line, kContentsLabel)) return;
    }
    if (starts_with_bytes(line, kSenderLabel)) article.sender_id = sender_at(line, 8);
    if (starts_with_bytes(line, kSubjectLabel)) {
      article.title = title_from_line(line, 8);
      return;
    }
  }
}

std::string crlf(std::string_view text) { return std::string(text).append(kCrLf); }

// A field of the block loses its trailing spaces. The block is trimmed rather than the field,
// since a field of spaces only would be left as it is: this way it gives an empty line.
void add_trimmed_line(std::string& block, std::string_view field) {
  block += field;
  trim_trailing_spaces(block);
  block += "\r\n";
}

// What follows the identifier in a board kind's command block.
enum class AfterId { section, nothing, sig_code };

struct BoardCommand {
  std::string_view kind;  // as in the position string; empty for any other kind
  std::string_view command;
  AfterId after_id;
};

constexpr BoardCommand kBoardCommands[] = {
    {"FRM", "*WFO", AfterId::section},  {"KAI", "*WKA", AfterId::section},
    {"OLT", "*WOL", AfterId::nothing},  {"BBS", "*WBB", AfterId::nothing},
    {"CIR", "*WCI", AfterId::sig_code}, {"CLU", "*WCL", AfterId::sig_code},
};
constexpr BoardCommand kOtherBoard{"", "*WET", AfterId::section};

const BoardCommand& board_command(std::string_view kind) {
  for (const BoardCommand& row : kBoardCommands)
    if (row.kind == kind) return row;
  return kOtherBoard;
}

std::string command_block(const Position& position, Reply reply, const ArticleInfo& article,
                          const HostProfile& profile) {
  if (position.mail_article || reply == Reply::mail)
    return crlf("*WMA") + crlf(article.sender_id) + crlf("");
  const BoardCommand& command = board_command(position.board_kind);
  std::string block = crlf(command.command);
  add_trimmed_line(block, position.board_id);
  switch (command.after_id) {
    case AfterId::section:
      add_trimmed_line(block, position.board_section);
      break;
    case AfterId::nothing:
      break;
    case AfterId::sig_code: {
      std::string key = position.board_id;
      trim_trailing_spaces(key);
      block += crlf(lookup_sig_code(profile.sig_table, key)) + crlf("");
      break;
    }
  }
  return block;
}

// The title line is laid out in a zeroed field of fixed width; it ends at its first NUL.
void put(std::string& field, std::size_t column, std::string_view bytes) {
  if (column >= field.size()) return;
  bytes = bytes.substr(0, field.size() - column);
  field.replace(column, bytes.size(), bytes);
}

void blank_nuls(std::string& field, std::size_t n) {
  std::replace(field.begin(),
               field.begin() + static_cast<std::ptrdiff_t>(std::min(n, field.size())), '\0', ' ');
}

// The first `n` bytes of the title, one fewer where the cut would split a character.
std::string_view title_cut(std::string_view title, std::size_t n) {
  return title.substr(0, ends_inside_double_byte(title, n) ? n - 1 : n);
}

// The nickname's first ten bytes at `column`; a shorter one brings NULs that end the line.
void put_nickname(std::string& field, std::size_t column, std::string_view nickname) {
  std::string nick = cut_text(nickname, kNicknameWidth);
  if (nick.empty()) return;
  nick.resize(kNicknameWidth, '\0');
  put(field, column, nick);
}

// "RE:" and the title, blank-padded to 39 columns (mail) or 59 (board), the nickname over the
// last ten; on RESNUM boards "RE#" and the article number before the title.
std::string title_line(Reply reply, const ArticleInfo& article, const HostProfile& profile) {
  const std::string title = cut_text(article.title, kTitleMax);
  std::string field(kTitleField, '\0');
  if (reply == Reply::mail) {
    put(field, 0, "RE:");
    put(field, 3, title_cut(title, 26));
    blank_nuls(field, 39);
    put_nickname(field, 29, profile.nickname);
  } else if (!profile.resnum) {
    put(field, 0, "RE:");
    put(field, 3, title_cut(title, 50));
    blank_nuls(field, 59);
    put_nickname(field, 49, profile.nickname);
  } else {
    const std::string number = cut_text(article.article_number, kArticleNumberMax);
    put(field, 0, "RE#");
    put(field, 3, number);
    blank_nuls(field, 59);
    put(field, 4 + number.size(), title_cut(title, 42));
    blank_nuls(field, 59);
    put_nickname(field, 49, profile.nickname);
  }
  return crlf(cut_text(field, field.size()));
}

class VanWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    position_ = read_position(run.state.position);
    run.article.header_kind = position_.mail_article ? 0 : 1;
    scan_header(*run.article_file, run.article);
    if (position_.mail_article) return Question::confirmation();
    return Question::menu(kMenu, 2);
  }

  TemplateRest write_head(Run& run, int choice) override {
    constexpr Reply kChoices[] = {Reply::board, Reply::mail};
    const Reply reply = position_.mail_article ? Reply::mail : kChoices[choice];
    const HostProfile& profile = run.profile;
    if (profile.pad_mode == PadMode::on) {
      write_pad_line(run, kRuleLine);
      write_pad_line(run, command_block(position_, reply, run.article, profile));
      write_pad_text_line(run, reply == Reply::mail ? kMailTitleComment : kBoardTitleComment);
      write_pad_text_line(run, reply == Reply::mail ? kMailTitleRuler : kBoardTitleRuler);
    }
    if (profile.title_line) write_pad_line(run, title_line(reply, run.article, profile));
    return TemplateRest::fixed_lines_and_body;
  }

  std::string quote_prefix(const Run& run) const override {
    const QuoteRule rule{.prefixes_on = run.profile.pad_mode == PadMode::on,
                         .numbered_article = run.article.header_kind == 1};
    return replypad::quote_prefix(run.profile, rule, run.article.article_number);
  }

  std::size_t article_read() const override { return kArticleRead; }

 private:
  Position position_;
};

}  // namespace

std::span<const SjisText> van_texts() { return kTexts; }

std::string lookup_sig_code(const std::array<std::string, kSigRows>& table, std::string_view key) {
  for (const std::string& stored : table) {
    const std::string row = cut_text(stored, kSigRowMax);
    if (!starts_with_bytes(column_text(row, kSigKeyColumn, row.size()), key)) continue;
    std::size_t field = 0;
    std::size_t at = 0;
    while (at < row.size()) {
      at = row.find_first_not_of(';', at);
      if (at == std::string::npos) break;
      const std::size_t end = std::min(row.find(';', at), row.size());
      if (++field == kSigCodeField) return row.substr(at, end - at);
      at = end;
    }
    return {};
  }
  return std::string(key);
}

Result<TemplateOutcome> write_van_template(Run& run) {
  VanWriter writer;
  return write_template(run, writer);
}

}  // namespace replypad
