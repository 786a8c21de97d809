// The run sequence: settings, the PAD file's check, batch confirmation, the host's template, the
// commit, the editor.
#include "driver/run.hpp"

#include <algorithm>

#include "driver/check.hpp"
#include "driver/command_line.hpp"
#include "driver/control_file.hpp"
#include "driver/dry_run.hpp"
#include "driver/editor_launch.hpp"
#include "driver/host_profile.hpp"
#include "pad/pad_lines.hpp"
#include "platform/interrupts.hpp"
#include "texts/messages.hpp"
#include "writers/hosts.hpp"

namespace replypad {

namespace {

void tell(Run& run, const Message& message) { run.services.errors << message_line(message); }

// The PAD layer's notices, each told once: the check before the question and the append may
// both come upon the same thing (a directory where no journal can be made).
void tell_notices(Run& run) {
  for (const Message& notice : run.notices) {
    if (std::find(run.told.begin(), run.told.end(), notice) != run.told.end()) continue;
    tell(run, notice);
    run.told.push_back(notice);
  }
  run.notices.clear();
}

// Takes back the append in hand; when that cannot be finished, says what is left to do.
void roll_back(Run& run) {
  if (!run.pad) return;
  if (const Status rolled = run.pad->roll_back(); !rolled)
    run.notices.push_back(rolled.error().message);
  run.pad.reset();
}

// Ends the run on an error: the append taken back, the display tidy, then the error's line.
int fail(Run& run, const Error& error) {
  roll_back(run);
  // The error line must not come out in the question's colour.
  run.console.end_of_run();
  tell_notices(run);
  tell(run, error.message);
  return 1;
}

// Ctrl-C or a termination request during the append: the append is taken back, then the run
// ends as the signal would have ended it.
int end_by_interrupt(Run& run, int signal_number) {
  roll_back(run);
  run.console.end_of_run();
  tell_notices(run);
  return 128 + signal_number;
}

int recover(const std::string& pad_path, Services& services) {
  PadNotices notices;
  const Status status = check_pad_file(services.files, services.clock, pad_path, notices);
  for (const Message& notice : notices) services.errors << message_line(notice);
  if (status) return 0;
  services.errors << message_line(msg::cannot_recover_pad(pad_path, status.error().message));
  return 1;
}

}  // namespace

Status read_settings(Run& run, const Host* host) {
  RunState& state = run.state;
  if (const Status read = read_control_file(run); !read) return read;
  const bool profile_named = !state.profile_name.empty();
  if (!profile_named && host != nullptr) state.profile_name = host->default_profile;
  const Result<bool> profile_found = read_host_profile(run);
  if (!profile_found) return profile_found.error();
  // A profile the user named and that is nowhere: most likely mistyped, so say so; the run goes
  // on with the defaults, as it always has.
  if (profile_named && !*profile_found) tell(run, msg::profile_not_found(state.profile_name));
  // A name the command interpreter would change cannot be given to the editor; known before the
  // question, so that no answer is spent on a run that cannot end in the editor.
  if (!run.profile.batch_mode) choose_editor(run);
  if (!run.profile.batch_mode && !state.editor_command.empty()) {
    for (const std::string* path : {&state.article_path, &state.pad_path})
      if (!argument_is_safe(*path)) return Error::failure(msg::name_changed_by_interpreter(*path));
  }
  // A device or a pipe as the PAD file would hang the line count; a template that an earlier run
  // left half done goes before its lines are counted.
  const Status pad =
      check_pad_file(run.services.files, run.services.clock, state.pad_path, run.notices);
  if (!pad) return reworded(pad.error(), msg::cannot_open_pad(state.pad_path, pad.error().message));
  tell_notices(run);
  return {};
}

Status find_template_lines(Run& run, const Host* host) {
  RunState& state = run.state;
  const Result<long> pad_lines = count_pad_lines(run.services.files, state.pad_path);
  if (!pad_lines)
    return reworded(pad_lines.error(),
                    msg::cannot_read_pad(state.pad_path, pad_lines.error().message));
  state.first_template_line = *pad_lines + 1;
  state.editor_line = *pad_lines + (host != nullptr ? host->lines_before_input : 0);
  return {};
}

Result<std::unique_ptr<ByteSource>> open_article(Run& run) {
  const RunState& state = run.state;
  Result<std::unique_ptr<ByteSource>> source =
      run.services.files.open_for_reading(state.article_path);
  if (!source)
    return reworded(source.error(),
                    msg::cannot_open_article(state.article_path, source.error().message));
  // Quoting a file into itself would read back what it appends, until the disk is full.
  if (run.services.files.same_file(state.article_path, state.pad_path))
    return Error::failure(msg::article_is_pad_file(state.article_path));
  return source;
}

Result<TemplateOutcome> write_host_template(Run& run, const Host* host, ByteSource& source) {
  LineReader article(source, LineMode::binary);
  run.article_file = &article;
  run.article = ArticleInfo{};
  Result<TemplateOutcome> outcome = host != nullptr ? host->write(run) : TemplateOutcome::written;
  run.article_file = nullptr;
  if (outcome && !article.status())
    return reworded(
        article.status().error(),
        msg::cannot_read_article(run.state.article_path, article.status().error().message));
  return outcome;
}

Status commit_template(Run& run) {
  if (!run.pad) return {};
  const std::uint64_t template_offset = run.pad->template_offset();
  const Status written = run.pad->commit();
  run.pad.reset();
  if (!written)
    return reworded(written.error(),
                    msg::cannot_write_pad(run.state.pad_path, written.error().message));
  // Only where an editor follows (its lines were counted for it).
  if (run.state.first_template_line > 0) {
    run.template_offset = template_offset;
    run.pad_after_append = run.services.files.stamp(run.state.pad_path);
  }
  return {};
}

namespace {

enum class Mode {
  append,   // the template into the PAD file, then the editor
  dry_run,  // the template to the display, no file changed, no editor
};

int template_run(const std::vector<std::string>& args, Services& services, Mode mode) {
  Run run(services);
  const Host* host = parse_command_line(args, run.state);
  // Before any question: a forgotten file name must not cost the user an answer.
  if (const Status named = check_arguments(run.state); !named) {
    services.errors << message_line(named.error().message) << usage_line().words();
    return kUsageStatus;
  }
  if (const Status read = read_settings(run, host); !read) return fail(run, read.error());

  if (run.profile.batch_mode) {
    const Result<int> key = run.console.ask_on_bottom_line(kBatchPrompt, 78);
    if (!key) return fail(run, key.error());
    if (*key != 'Y' && *key != 'y') return 0;
  }

  // The lines are counted for the editor's line alone: a run that starts none costs the same
  // whatever the size of the PAD file.
  const bool editor_follows =
      mode == Mode::append && !run.profile.batch_mode && !run.state.editor_command.empty();
  if (editor_follows)
    if (const Status found = find_template_lines(run, host); !found)
      return fail(run, found.error());
  Result<std::unique_ptr<ByteSource>> article = open_article(run);
  if (!article) return fail(run, article.error());

  const Result<TemplateOutcome> outcome = write_host_template(run, host, **article);
  if (outcome && *outcome == TemplateOutcome::cancelled) {
    run.console.end_of_run();
    return 0;
  }
  if (const int signal_number = caught_interrupt()) return end_by_interrupt(run, signal_number);
  if (!outcome) return fail(run, outcome.error());
  tell_notices(run);

  if (const Status committed = commit_template(run); !committed)
    return fail(run, committed.error());
  run.console.end_of_run();
  // One that came during the commit itself: the template is whole, but the user asked to stop.
  if (const int signal_number = caught_interrupt()) return 128 + signal_number;

  if (mode == Mode::dry_run) return 0;
  if (run.profile.batch_mode) return 0;
  const Status edited = launch_editor(run);
  tell_notices(run);
  if (!edited) {
    tell(run, edited.error().message);
    return 1;
  }
  return 0;
}

// A run that changes no file: its writes held in memory, the template shown, no editor.
int dry_run(const std::vector<std::string>& args, Services& services) {
  DryRunFiles files(services.files);
  Services dry{services.terminal,  files,          services.clock, services.environment,
               services.processes, services.errors};
  const int status = template_run(args, dry, Mode::dry_run);
  RunState state;
  parse_command_line(args, state);
  // The template as it would be appended, in the display's character set on a terminal.
  services.terminal.write_text(files.appended(state.pad_path));
  if (files.saw_journal())
    services.errors << message_line(msg::dry_run_left_journal(state.pad_path));
  return status;
}

}  // namespace

int run(const std::vector<std::string>& args, Services& services, TextOut& output) {
  switch (command_line_request(args)) {
    case CommandLineRequest::help:
      output << usage_text().words();
      return 0;
    case CommandLineRequest::version:
      output << msg::version(REPLYPAD_VERSION).words();
      return 0;
    case CommandLineRequest::recover:
      return recover(args[1], services);
    case CommandLineRequest::dry_run:
      return dry_run(std::vector<std::string>(args.begin() + 1, args.end()), services);
    case CommandLineRequest::check:
      return check_control_files(std::vector<std::string>(args.begin() + 1, args.end()), services);
    case CommandLineRequest::run:
      break;
  }
  return template_run(args, services, Mode::append);
}

}  // namespace replypad
