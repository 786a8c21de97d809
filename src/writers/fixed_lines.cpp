// MAE and ATO blocks: expanded fixed lines, each written as one PAD line.
#include "writers/fixed_lines.hpp"

#include "calendar/line_macros.hpp"
#include "writers/template_steps.hpp"

namespace replypad {

namespace {

void write_fixed_lines(Run& run, const std::array<std::string, kFixedLineSlots>& lines) {
  const MacroFacts facts{run.article.article_number, run.article.sender_id};
  for (const std::string& line : lines) {
    if (line.empty()) break;
    write_pad_text_line(run, expand_line_macros(line, facts, run.services.clock));
  }
}

}  // namespace

void write_mae_block(Run& run) { write_fixed_lines(run, run.profile.mae_lines); }
void write_ato_block(Run& run) { write_fixed_lines(run, run.profile.ato_lines); }

}  // namespace replypad
