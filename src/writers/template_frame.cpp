// The shared sequence of a template, written once for every host.
#include "writers/template_frame.hpp"

#include "writers/fixed_lines.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

// The questions of the writers clear this many columns of the viewer's bottom row.
constexpr int kQuestionClearWidth = 74;

}  // namespace

std::optional<int> chosen_reply(const Question& question, int key) {
  if (key == kKeyEnter) return 0;
  if (key >= '0' && key < '0' + question.choices) return key - '0';
  return std::nullopt;
}

void TemplateWriter::write_tail(Run& run) { write_ato_block(run); }

Result<TemplateOutcome> write_template(Run& run, TemplateWriter& writer) {
  Result<std::optional<Question>> question = writer.read_facts(run);
  if (!question) return question.error();
  // An article whose first lines could not be read would be asked about with the wrong question.
  if (run.article_file != nullptr && !run.article_file->status()) {
    const Error& error = run.article_file->status().error();
    return reworded(error, msg::cannot_read_article(run.state.article_path, error.message));
  }
  if (!*question) return TemplateOutcome::written;

  const Result<int> key = run.console.ask_on_bottom_line((*question)->text, kQuestionClearWidth);
  if (!key) return key.error();
  const std::optional<int> choice = chosen_reply(**question, *key);
  if (!choice) return TemplateOutcome::cancelled;

  // Only now: a cancelled question leaves the PAD file as it was, not even created.
  if (const Status opened = open_pad_file(run); !opened) return opened.error();
  if (writer.write_head(run, *choice) == TemplateRest::fixed_lines_and_body) {
    write_mae_block(run);
    if (run.profile.sansyo) write_quoted_body(run, writer.quote_prefix(run), writer.article_read());
  }
  writer.write_tail(run);
  return TemplateOutcome::written;
}

}  // namespace replypad
