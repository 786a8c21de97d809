// The PAD lines, the quoted body and the small text rules that the template writers share.
#include "writers/template_steps.hpp"

#include "io/quoted_lines.hpp"
#include "texts/fields.hpp"

namespace replypad {

Status open_pad_file(Run& run) {
  Result<std::unique_ptr<PadFile>> pad =
      PadFile::open(run.services.files, run.services.clock, run.state.pad_path, run.notices);
  if (!pad)
    return reworded(pad.error(), msg::cannot_open_pad(run.state.pad_path, pad.error().message));
  run.pad = std::move(*pad);
  return {};
}

void write_pad_line(Run& run, std::string_view line) {
  if (run.pad) run.pad->write(line);
}

void write_pad_text_line(Run& run, std::string_view text) {
  write_pad_line(run, std::string(text).append(kCrLf));
}

void parse_article_number(std::string_view text, std::string& article_number) {
  // Past this the value is out of range anyway; stopping here keeps the sum from overflowing.
  constexpr long kMagnitudeLimit = 100000000;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value >= kMagnitudeLimit) return;
  }
  if (value == 0 || (!negative && value > 9999)) return;
  article_number = (negative ? "-" : "") + std::to_string(value);
}

void trim_trailing_spaces(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last != std::string::npos) text.erase(last + 1);
}

std::string numbered_quote_prefix(std::string_view article_number) {
  return "#" + std::string(article_number) + ":";
}

std::vector<std::string> read_first_lines(Run& run, std::size_t count, std::size_t max_read) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < count && run.article_file->read_line(line, max_read)) lines.push_back(line);
  return lines;
}

std::string title_from_line(std::string_view line, std::size_t from) {
  // Only the line's own end goes: a last line without CR LF, or one ending in LF alone, keeps
  // every byte of its title.
  return column_text(without_line_end(line), from, kTitleMax);
}

void write_title_line(Run& run) {
  constexpr std::size_t kTitleLineMax = 45;
  if (run.profile.title_line) write_pad_text_line(run, cut_text(run.article.title, kTitleLineMax));
}

std::string quote_prefix(const HostProfile& profile, QuoteRule rule,
                         std::string_view article_number) {
  if (!rule.prefixes_on) return {};
  if (profile.quote_numbered && rule.numbered_article) return numbered_quote_prefix(article_number);
  return profile.quote_mark;
}

void write_quoted_body(Run& run, std::string_view prefix, std::size_t max_read) {
  if (run.article_file == nullptr) return;
  LineReader& article = *run.article_file;
  std::string_view line;
  // A failed append takes nothing more: an endless article must not keep the run going.
  while (!run.pad || !run.pad->failed()) {
    if (run.pad) {
      // The lines at hand straight into the PAD buffer, as many as it has room for.
      const QuotedLines quoted = quote_lines(article.bytes_at_hand(), article.source_ended(),
                                             prefix, max_read, run.pad->space(), run.pad->room());
      article.take(quoted.taken);
      run.pad->wrote(quoted.written);
      if (quoted.taken != 0) continue;
    }
    // A line that needs the next read, or the room of the next flush.
    if (!article.next_line(line, max_read)) break;
    write_pad_line(run, prefix);
    write_pad_line(run, line);
  }
}

}  // namespace replypad
