// The check of the control files: what the readers noted of each line, put into words.
#include "driver/check.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "driver/command_line.hpp"
#include "driver/control_file.hpp"
#include "driver/editor_launch.hpp"
#include "driver/host_profile.hpp"
#include "driver/run.hpp"
#include "platform/environment.hpp"
#include "platform/text_encoding.hpp"
#include "records/host_profile.hpp"
#include "texts/bytes.hpp"
#include "texts/messages.hpp"
#include "writers/hosts.hpp"
#include "writers/nif/nif_writer.hpp"
#include "writers/nif/title_file.hpp"

namespace replypad {

namespace {

constexpr std::size_t kIndent = 2;

// On a terminal a control character of a file would move the cursor or change the colours; it
// shows as "?". No byte of a Shift JIS or UTF-8 character lies below 0x20 or is 0x7F.
std::string without_controls(std::string_view bytes) {
  std::string shown(bytes);
  for (char& c : shown)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  return shown;
}

// The report as the display takes it: the program's words and the names as they stand; a value
// in Shift JIS as the terminal shows text, in its character set, or through a pipe its own bytes.
class Report {
 public:
  explicit Report(Terminal& terminal)
      : terminal_(terminal), as_bytes_(terminal.text_bytes("").has_value()) {}

  // Text of a profile or of the title file, in Shift JIS.
  Message text(std::string_view cp932) {
    const std::string plain = shown(cp932);
    if (as_bytes_) return Message::verbatim(*terminal_.text_bytes(plain));
    // A console that takes UTF-16: the words around the text are UTF-8 there.
    return Message::verbatim(cp932_to_charset(plain, "UTF-8").value_or(plain));
  }

  // Bytes of QK.CTL, which the system takes as they stand, as it takes the names in the words.
  Message bytes(std::string_view raw) {
    if (as_bytes_) return Message::verbatim(shown(raw));
    return Message::verbatim(name_from_control_file(shown(raw)));
  }

  void line(const Message& message, std::size_t depth = 0) {
    const std::string words = std::string(depth * kIndent, ' ') + message.words() + "\n";
    if (as_bytes_) {
      terminal_.write(words);
      return;
    }
    const Utf8ToCp932 converted = utf8_to_cp932(words);
    if (converted.converted) {
      terminal_.write_text(converted.cp932);
    } else {
      terminal_.write(words);
    }
  }

  void passed_over() { ++passed_over_; }
  void stops() { stops_ = true; }
  std::size_t passed_over_count() const { return passed_over_; }
  bool run_stops() const { return stops_; }

 private:
  std::string shown(std::string_view bytes) const {
    return terminal_.traits().interactive ? without_controls(bytes) : std::string(bytes);
  }

  Terminal& terminal_;
  bool as_bytes_;  // false: a console that takes text another way than as bytes (Windows')
  std::size_t passed_over_ = 0;
  bool stops_ = false;
};

std::string full_path(FileSystem& files, const std::string& path) {
  const Result<std::string> full = files.canonical_path(path);
  return full ? *full : path;
}

std::string file_name(std::string_view path) {
  return std::string(path.substr(directory_of(path).size()));
}

// The rest of a line longer than the reader's pieces, and what it did as a line of its own.
Message rest_words(const LineNote& note, std::size_t max_bytes) {
  switch (note.use) {
    case LineUse::setting:
      return msg::check_rest_sets(max_bytes, note.key);
    case LineUse::section_line:
      return msg::check_rest_stored(max_bytes, note.key, note.slot + 1);
    case LineUse::section_header:
      return msg::check_rest_opens(max_bytes, note.key);
    case LineUse::title_row:
      return msg::check_rest_title_row(max_bytes, note.key, note.slot + 1);
    default:
      return msg::check_rest_ignored(max_bytes);
  }
}

// Why a line was passed over, or was not read as it stands.
Message fault_words(const LineNote& note, std::size_t max_bytes) {
  switch (note.fault) {
    case LineFault::none:
      break;
    case LineFault::unknown_key:
      return msg::check_unknown_key();
    case LineFault::key_letter_case:
      return msg::check_key_letter_case(note.key);
    case LineFault::blank_after_colon:
      return msg::check_blank_after_colon(note.key);
    case LineFault::indented_key:
      return msg::check_indented_key(note.key);
    case LineFault::only_switches_on:
      return msg::check_only_switches_on(note.key);
    case LineFault::rest_of_long_line:
      return rest_words(note, max_bytes);
    case LineFault::section_full:
      return msg::check_section_full(note.key, note.key == "SIGSIK:" ? kSigRows : kFixedLineSlots);
    case LineFault::no_shift_jis_form:
      return msg::check_no_shift_jis_form();
    case LineFault::not_utf8:
      return msg::check_not_utf8();
    case LineFault::no_marker:
      return msg::check_no_marker();
    case LineFault::unknown_marker:
      return msg::check_unknown_marker();
    case LineFault::no_quotes:
      return msg::check_no_quotes();
    case LineFault::block_full:
      return msg::check_block_full(note.key, kTitleRows);
  }
  return {};
}

// A line that set something, or one that was passed over and why; the others (comments, empty
// lines, the viewer's own) go untold.
void report_note(Report& report, std::string_view file, std::size_t max_bytes,
                 const LineNote& note) {
  const Message text = note.shift_jis ? report.text(note.text) : report.bytes(note.text);
  if (note.fault == LineFault::none) {
    switch (note.use) {
      case LineUse::setting:
      case LineUse::section_header:
        report.line(msg::check_line(file, note.line, text), 1);
        return;
      case LineUse::section_line:
        report.line(msg::check_section_line(file, note.line, note.key, note.slot + 1, text), 1);
        return;
      case LineUse::title_row:
        report.line(msg::check_title_row(file, note.line, note.key, note.slot + 1, text), 1);
        return;
      default:
        return;
    }
  }
  report.line(msg::check_line(file, note.line, text), 1);
  report.line(fault_words(note, max_bytes), 3);
  report.passed_over();
}

void report_lines(Report& report, const ControlFileNotes& notes, const std::vector<LineNote>& lines,
                  std::size_t max_bytes) {
  const std::string file = file_name(notes.path);
  for (const LineNote& note : lines) report_note(report, file, max_bytes, note);
}

void report_looked_in(Report& report, FileSystem& files, const std::vector<std::string>& places) {
  for (const std::string& directory : places) {
    if (directory.empty()) {
      report.line(msg::check_looked_in_current(full_path(files, ".")), 1);
    } else {
      report.line(Message::verbatim(directory), 1);
    }
  }
}

void report_error(Report& report, const Status& read) {
  if (read) return;
  report.line(msg::check_run_stops(read.error().message), 1);
  report.stops();
}

// The title file as both halves read it, in the file's order; a line that serves neither is told
// once.
std::vector<LineNote> title_lines(const std::vector<LineNote>& hp,
                                  const std::vector<LineNote>& pt) {
  const auto told = [&hp](const LineNote& note) {
    if (note.use != LineUse::ignored || note.fault == LineFault::block_full) return false;
    return std::any_of(hp.begin(), hp.end(), [&note](const LineNote& hp_note) {
      return hp_note.line == note.line && hp_note.continued == note.continued &&
             hp_note.text == note.text && hp_note.fault == note.fault;
    });
  };
  std::vector<LineNote> lines = hp;
  for (const LineNote& note : pt)
    if (!told(note)) lines.push_back(note);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
  return lines;
}

// The editor's command line as a run builds it, with words where a run has the names and the
// line.
std::string shown_command(Run& run, bool utf8_copy) {
  constexpr long kLineMark = 987654321;  // a line no PAD file reaches, to put the word in place
  RunState shown = run.state;
  shown.article_path = msg::check_article_name().words();
  shown.pad_path = msg::check_pad_name().words();
  if (utf8_copy) shown.pad_path += ".utf8.txt";
  shown.first_template_line = kLineMark;
  shown.editor_line = kLineMark;
  std::string command = editor_command_line(shown, run.profile.pad_mode,
                                            utf8_copy ? PadForm::utf8_copy : PadForm::shift_jis);
  const std::string mark = std::to_string(kLineMark);
  const std::string word = msg::check_line_name().words();
  for (std::size_t at = command.find(mark); at != std::string::npos;
       at = command.find(mark, at + word.size()))
    command.replace(at, mark.size(), word);
  return command;
}

// Where a run's editor command comes from, and the command.
void report_editor(Report& report, Run& run, const ControlFileNotes& control) {
  if (run.profile.batch_mode) {
    report.line(msg::check_batch_editor());
    return;
  }
  const LineNote* edit = nullptr;
  for (const LineNote& note : control.lines)
    if (note.use == LineUse::setting && note.key == "EDIT:") edit = &note;
  const bool from_file = !run.state.editor_command.empty();
  choose_editor(run);
  const std::string& command = run.state.editor_command;
  if (command.empty()) {
    report.line(msg::check_no_editor());
    return;
  }
  const bool utf8_copy = wants_utf8_copy(run.state, run.services.terminal.traits());
  const std::string line = shown_command(run, utf8_copy);
  if (from_file && edit != nullptr) {
    report.line(msg::check_editor_from_line(file_name(control.path), edit->line, line));
  } else if (run.services.environment.get("VISUAL") == command) {
    report.line(msg::check_editor_from("VISUAL", line));
  } else if (run.services.environment.get("EDITOR") == command) {
    report.line(msg::check_editor_from("EDITOR", line));
  } else {
    report.line(msg::check_editor_found(line));
  }
  if (utf8_copy) report.line(msg::check_editor_copy(), 1);
}

void report_title_file(Report& report, Run& run) {
  FileSystem& files = run.services.files;
  const std::string& path = run.state.title_file_path;
  TitleTable rows;
  ControlFileNotes hp;
  ControlFileNotes pt;
  Status read = read_title_file_half(files, path, TitleHalf::hp, rows, &hp);
  if (read) read = read_title_file_half(files, path, TitleHalf::pt, rows, &pt);
  if (hp.path.empty()) {
    report.line(msg::check_no_title_file(full_path(files, path)));
    return;
  }
  report.line(msg::check_title_file(full_path(files, hp.path)));
  report_lines(report, hp, title_lines(hp.lines, pt.lines), kTitleLineMax);
  report_error(report, read);
}

}  // namespace

int check_control_files(const std::vector<std::string>& args, Services& services) {
  for (const std::string& arg : args) {
    if (host_of_switch(arg) != nullptr || starts_with_ignoring_case(arg, "-c")) continue;
    services.errors << message_line(msg::check_takes_only(arg))
                    << msg::check_usage_line(host_switches("|")).words();
    return kUsageStatus;
  }
  Run run(services);
  RunState& state = run.state;
  FileSystem& files = services.files;
  const Host* host = parse_command_line(args, state);
  Report report(services.terminal);

  ControlFileNotes control;
  const Status control_read = read_control_file(run, &control);
  if (!control.path.empty()) {
    report.line(msg::check_control_file(full_path(files, control.path)));
    report_lines(report, control, control.lines, kControlLineMax);
    report_error(report, control_read);
  } else {
    report.line(msg::check_no_control_file());
    report_looked_in(report, files, control.looked_in);
  }

  // As a run takes it: the profile -c names, else the host's.
  if (state.profile_name.empty() && host != nullptr) state.profile_name = host->default_profile;
  ControlFileNotes profile;
  const Result<bool> found = read_host_profile(run, &profile);
  const Status profile_read = found ? Status() : Status(found.error());
  if (!profile.path.empty()) {
    report.line(msg::check_profile(state.profile_name, full_path(files, profile.path)));
    report_lines(report, profile, profile.lines, kProfileLineMax);
    report_error(report, profile_read);
  } else if (state.profile_name.empty()) {
    report.line(msg::check_no_profile_named());
  } else {
    report.line(msg::check_no_profile(state.profile_name));
    report_looked_in(report, files, profile.looked_in);
  }

  // The editor comes from QK.CTL and the profile (IKATU:, PAD:), the title file from QK.CTL: what
  // cannot be read leaves them unknown.
  if (control_read && profile_read) report_editor(report, run, control);
  // The NIF writer alone reads the title file.
  if (control_read && host != nullptr && host->write == write_nif_template)
    report_title_file(report, run);

  if (report.passed_over_count() > 0)
    report.line(msg::check_lines_ignored(report.passed_over_count()));
  if (report.run_stops()) report.line(msg::check_run_fails());
  if (report.passed_over_count() == 0 && !report.run_stops())
    report.line(msg::check_nothing_ignored());
  return report.passed_over_count() == 0 && !report.run_stops() ? 0 : 1;
}

}  // namespace replypad
