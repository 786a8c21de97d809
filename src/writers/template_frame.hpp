// The frame every host's template shares: the facts, the question, the PAD file, the host's own
// lines, the fixed lines and the quoted body, the closing lines. A writer fills in its parts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

// "[CR] ＰＡＤ作成  [ESC] 中止 ："
inline constexpr SjisText kConfirmText{
    "[CR] \x82o\x82`\x82"
    "c\x8d\xec\x90\xac  [ESC] \x92\x86\x8e~ \x81"
    "F",
    "[CR] ＰＡＤ作成  [ESC] 中止 ：", "[CR] Make the PAD template  [ESC] Cancel :"};

// What the bottom row asks: a menu of reply kinds, or a confirmation that only Enter answers.
struct Question {
  SjisText text;
  int choices = 0;  // keys 0 to choices - 1 (Enter picks 0); 0 for the confirmation

  static constexpr Question confirmation() { return {kConfirmText, 0}; }
  static constexpr Question menu(const SjisText& text, int choices) { return {text, choices}; }
};

// What the key of a question picks: 0 for Enter or "0", n for the digit n up to choices - 1;
// nothing for a key that cancels. A confirmation takes Enter alone.
std::optional<int> chosen_reply(const Question& question, int key);

// What follows the lines a writer puts first.
enum class TemplateRest { fixed_lines_and_body, nothing };

// What a writer did with the article.
enum class TemplateOutcome {
  written,    // the template is in the PAD buffer; or the article takes none, and nothing is
              // written (run.pad stays empty), yet the editor opens on it
  cancelled,  // the user said no: nothing is written, the PAD file is untouched
};

class TemplateWriter {
 public:
  virtual ~TemplateWriter() = default;

  // Takes the facts from the position string and the article's first lines, and says what to
  // ask; nothing when the article gets no template.
  virtual Result<std::optional<Question>> read_facts(Run& run) = 0;

  // With the PAD file open, the lines before the fixed MAE lines for the reply that `choice`
  // picked (0 after a confirmation): the host's commands and the title line.
  virtual TemplateRest write_head(Run& run, int choice) = 0;

  // The prefix of each quoted line, and the longest read of an article line.
  virtual std::string quote_prefix(const Run& run) const = 0;
  virtual std::size_t article_read() const { return 255; }

  // The lines after the body: the profile's ATO lines, unless the host closes its template
  // itself.
  virtual void write_tail(Run& run);
};

// The whole template of one article, as `writer` fills in the frame.
Result<TemplateOutcome> write_template(Run& run, TemplateWriter& writer);

}  // namespace replypad
