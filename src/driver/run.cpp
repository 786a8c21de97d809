// The run sequence: settings, batch confirmation, the host's template, the closing lines, the
// editor.
#include "driver/run.hpp"

#include "driver/command_line.hpp"
#include "driver/control_file.hpp"
#include "driver/editor_launch.hpp"
#include "driver/host_profile.hpp"
#include "pad/fixed_lines.hpp"
#include "pad/template_steps.hpp"
#include "platform/interrupts.hpp"
#include "writers/big_writer.hpp"
#include "writers/erk_writer.hpp"
#include "writers/nif/nif_writer.hpp"
#include "writers/rtb_writer.hpp"
#include "writers/van_writer.hpp"

namespace replypad {

namespace {

constexpr std::size_t kPadLineRead = 255;

using Writer = TemplateResult (*)(Run&);
using Prepare = bool (*)(Run&);

struct HostRow {
  HostKind kind;
  const char* default_profile;
  int lines_before_input;  // template lines before the one the user fills in first
  Writer writer;
  Prepare prepare;  // what the writer needs read first, false on a failure; null for none
};

constexpr HostRow kHosts[] = {
    {HostKind::Big, "QKBIG", 7, write_big_template, nullptr},
    {HostKind::Nif, "QKNIF", 9, write_nif_template, read_nif_titles},
    {HostKind::Van, "QKVAN", 7, write_van_template, nullptr},
    {HostKind::Rtb, "QKRTB", 7, write_rtb_template, nullptr},
    {HostKind::Erk, "QKERK", 6, write_erk_template, nullptr},
};

const HostRow* host_row(HostKind kind) {
  for (const HostRow& row : kHosts)
    if (row.kind == kind) return &row;
  return nullptr;
}

bool confirm_batch(Run& run) {
  const int key = run.console.ask_on_bottom_line(kBatchPrompt, 78);
  return key == 'Y' || key == 'y';
}

// The PAD file's lines before the append; a file that cannot be opened (none yet) has none. A
// read that fails part way is an error: the editor would open at the wrong line.
long count_pad_lines(Run& run, IoStatus& status) {
  auto source = run.services.files.open_for_reading(run.state.pad_path, status);
  status = IoStatus::success();
  if (!source) return 0;
  LineReader reader(*source, LineMode::text);
  std::string line;
  long lines = 0;
  while (reader.read_line(line, kPadLineRead)) ++lines;
  status = reader.status();
  return lines;
}

void tell_notices(Run& run, TextOut& errors) {
  for (const std::string& notice : run.notices) errors << notice << '\n';
  run.notices.clear();
}

int fail(Run& run, TextOut& errors, const std::string& message) {
  if (run.pad) run.pad->roll_back();
  // The error line must not come out in the question's colour.
  run.console.end_of_run();
  tell_notices(run, errors);
  errors << message << '\n';
  return 1;
}

// Ctrl-C or a termination request during the append: the append is taken back, then the run
// ends as the signal would have ended it.
int end_by_interrupt(Run& run, TextOut& errors, int signal_number) {
  if (run.pad) run.pad->roll_back();
  run.console.end_of_run();
  tell_notices(run, errors);
  return 128 + signal_number;
}

std::string cannot_open_pad(const RunState& state, const IoStatus& status) {
  return "replypad: cannot open PAD file '" + state.pad_path + "': " + status.reason;
}

int recover(const std::string& pad_path, Services& services, TextOut& errors) {
  PadNotices notices;
  const IoStatus status = check_pad_file(services.files, pad_path, notices);
  for (const std::string& notice : notices) errors << notice << '\n';
  if (status) return 0;
  errors << "replypad: cannot recover PAD file '" << pad_path << "': " << status.reason << '\n';
  return 1;
}

}  // namespace

int run(const std::vector<std::string>& args, Services& services, TextOut& output,
        TextOut& errors) {
  switch (command_line_request(args)) {
    case CommandLineRequest::help:
      output << usage_text();
      return 0;
    case CommandLineRequest::version:
      output << "replypad " << REPLYPAD_VERSION << '\n';
      return 0;
    case CommandLineRequest::recover:
      return recover(args[1], services, errors);
    case CommandLineRequest::run:
      break;
  }

  Run run(services);
  RunState& state = run.state;

  parse_command_line(args, state);
  // Before any question: a forgotten file name must not cost the user an answer.
  if (const std::string missing = missing_arguments(state); !missing.empty()) {
    errors << missing << '\n' << usage_line();
    return kUsageStatus;
  }
  if (!read_control_file(run)) return fail(run, errors, run.failure);
  const HostRow* host = host_row(state.host_kind);
  if (state.profile_name.empty() && host != nullptr) state.profile_name = host->default_profile;
  if (!read_host_profile(run)) return fail(run, errors, run.failure);
  // A name the command interpreter would change cannot be given to the editor: say so before
  // the question, when nothing is written yet.
  if (!run.profile.batch_mode) {
    for (const std::string* path : {&state.article_path, &state.pad_path})
      if (!argument_is_safe(*path))
        return fail(run, errors,
                    "replypad: cannot give '" + *path +
                        "' to the editor: the command interpreter changes a name that holds % "
                        "or \"");
  }
  // A device or a pipe as the PAD file would hang the line count; a template that an earlier run
  // left half done goes before its lines are counted.
  if (const IoStatus pad = check_pad_file(services.files, state.pad_path, run.notices); !pad)
    return fail(run, errors, cannot_open_pad(state, pad));
  tell_notices(run, errors);

  if (run.profile.batch_mode && !confirm_batch(run)) return 0;

  IoStatus counted;
  const long pad_lines = count_pad_lines(run, counted);
  if (!counted)
    return fail(run, errors,
                "replypad: cannot read PAD file '" + state.pad_path + "': " + counted.reason);
  state.first_template_line = pad_lines + 1;
  state.editor_line = pad_lines + (host != nullptr ? host->lines_before_input : 0);
  state.editor_line_text = std::to_string(state.editor_line);

  IoStatus status;
  auto article_source = services.files.open_for_reading(state.article_path, status);
  if (!article_source)
    return fail(
        run, errors,
        "replypad: cannot open article file '" + state.article_path + "': " + status.reason);
  // Quoting a file into itself would read back what it appends, until the disk is full.
  if (services.files.same_file(state.article_path, state.pad_path))
    return fail(run, errors,
                "replypad: the article file and the PAD file are the same file: '" +
                    state.article_path + "'");
  LineReader article(*article_source, LineMode::binary);
  run.article_file = &article;
  run.article = ArticleInfo{};

  TemplateResult result = TemplateResult::written;
  if (host != nullptr) {
    if (host->prepare != nullptr && !host->prepare(run)) return fail(run, errors, run.failure);
    result = host->writer(run);
  }
  if (result == TemplateResult::cancelled) {
    run.console.end_of_run();
    return 0;
  }
  if (const int signal_number = caught_interrupt())
    return end_by_interrupt(run, errors, signal_number);
  if (result == TemplateResult::failed) return fail(run, errors, run.failure);
  tell_notices(run, errors);

  // The ERK template carries its own closing lines, and a BIG upload entry none.
  if (run.pad && state.host_kind != HostKind::Erk) write_ato_block(run);

  if (const int signal_number = caught_interrupt())
    return end_by_interrupt(run, errors, signal_number);
  if (!article.status())
    return fail(run, errors,
                "replypad: cannot read article file '" + state.article_path +
                    "': " + article.status().reason);
  if (run.pad) {
    const IoStatus written = run.pad->commit();
    if (!written)
      return fail(run, errors,
                  "replypad: cannot write PAD file '" + state.pad_path + "': " + written.reason);
    run.pad.reset();
  }
  run.console.end_of_run();
  // One that came during the commit itself: the template is whole, but the user asked to stop.
  if (const int signal_number = caught_interrupt()) return 128 + signal_number;

  if (run.profile.batch_mode) return 0;
  launch_editor(run, errors);
  return 0;
}

}  // namespace replypad
