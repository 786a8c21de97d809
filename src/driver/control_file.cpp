// Finds and reads the viewer's control file.
#include "driver/control_file.hpp"

#include <algorithm>

#include "io/control_text.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "platform/environment.hpp"
#include "platform/text_encoding.hpp"
#include "texts/fields.hpp"

namespace replypad {

namespace {

constexpr std::string_view kControlFileName = "QK.CTL";
constexpr std::string_view kControlSearchName = "QK";
constexpr std::string_view kDefaultTitleFile = "wnif.dat";

// A line's value after its key: the line end dropped, stopping at a NUL as the C-string
// fields it fills did. The reads are short enough that nothing else is cut.
std::string value_after(std::string_view line, std::size_t key_size) {
  std::string_view value = line.substr(key_size);
  if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
  // A CR without its LF (old Mac line ends, a last line cut short) still ends the value: the
  // shell would take it as part of the editor's name.
  value = value.substr(0, value.find('\r'));
  return name_from_control_file(cut_text(value, value.size()));
}

// The keys of replypad's in a file that is the viewer's.
constexpr std::string_view kControlKeys[] = {"EDIT:", "EDITUTF8:", "WTITLE:", "WFILEB:"};

// "WTITLE: 3": a window type that only blanks keep from counting.
bool window_three_after_blanks(std::string_view value) {
  const std::size_t word = value.find_first_not_of(" \t");
  return word != 0 && word != std::string_view::npos && value[word] == '3';
}

// What the notes say of a piece that set nothing: one of replypad's keys that misses, or else a
// line of the viewer's. `ours_before`: the piece before, of the same line, was one of the keys.
LineNote unread_note(LineNote note, bool ours_before) {
  const std::string_view text = note.text;
  const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  note.use = LineUse::ignored;
  for (std::string_view known : kControlKeys) {
    if (!starts_with_ignoring_case(text.substr(start), known)) continue;
    note.key = known;
    if (start > 0) {
      note.fault = LineFault::indented_key;
    } else if (!starts_with_bytes(text, known)) {
      note.fault = LineFault::key_letter_case;
    } else if (known == "WTITLE:" && window_three_after_blanks(text.substr(known.size()))) {
      note.fault = LineFault::blank_after_colon;
    } else {
      break;  // as written: a WTITLE: or WFILEB: of another window of the viewer's
    }
    return note;
  }
  if (note.continued && ours_before) {
    note.key = {};
    note.fault = LineFault::rest_of_long_line;
    return note;
  }
  note.key = {};
  note.use = LineUse::other;
  return note;
}

}  // namespace

Result<std::unique_ptr<ByteSource>> find_control_file(Run& run, std::string_view name,
                                                      std::vector<std::string>* looked_in) {
  RunState& state = run.state;
  state.control_dir.clear();
  state.control_path.clear();
  const std::optional<std::string> search_path = run.services.environment.get("PATH");
  if (!search_path) return std::unique_ptr<ByteSource>();

  const std::vector<std::string> directories = split_search_path(*search_path);
  // The first file there is the one: one that cannot be read ends the search with its error
  // rather than giving way to another the user does not know of.
  auto take = [&](std::string prefix,
                  Result<FoundFile> found) -> std::optional<Result<std::unique_ptr<ByteSource>>> {
    if (!found) return found.error();
    if (!found->source) return std::nullopt;
    state.control_dir = std::move(prefix);
    state.control_path = std::move(found->path);
    return std::move(found->source);
  };
  // The names as they are spelt first, in every directory: listing a directory as large as
  // /usr/bin for another letter case costs more than the rest of the run.
  if (looked_in != nullptr)
    for (const std::string& directory : directories)
      if (!directory.empty()) looked_in->push_back(directory_prefix(directory));
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;
    const std::string prefix = directory_prefix(directory);
    for (const std::string_view extension : {".CTL", ".ctl"}) {
      std::string path = prefix;
      path.append(name).append(extension);
      state.control_path = path;
      if (auto taken = take(prefix, open_if_there(run.services.files, path)))
        return std::move(*taken);
    }
  }
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;
    const std::string prefix = directory_prefix(directory);
    std::string path = run.services.files.find_ignoring_case(prefix + std::string(name) + ".ctl");
    if (path.empty()) continue;
    state.control_path = path;
    if (auto taken = take(prefix, open_if_there(run.services.files, path)))
      return std::move(*taken);
  }
  state.control_path.clear();
  return std::unique_ptr<ByteSource>();
}

Result<ControlSettings> parse_control_lines(ByteSource& source, std::vector<LineNote>* notes) {
  // The title file counts only after the first WTITLE: for window type 3.
  enum class TitleState { waiting, window_three, taken };

  // Only a UTF-8 editor's byte-order mark goes, or the first key would not match. The values
  // are a shell command and a path, which the system takes as the bytes they are: converted to
  // CP932 on a UTF-8 system they would name another file.
  const Result<std::string> bytes = read_whole(source);
  if (!bytes) return bytes.error();
  MemorySource unmarked{std::string(without_byte_order_mark(*bytes))};
  ControlSettings settings;

  TitleState title = TitleState::waiting;
  LineReader reader(unmarked, LineMode::text);
  LinePlaces places;
  bool ours_before = false;
  std::string line;
  while (reader.read_line(line, kControlLineMax)) {
    std::string_view taken;  // the key this piece set
    if (starts_with_bytes(line, "EDIT:")) {
      settings.editor_command = value_after(line, 5);
      taken = "EDIT:";
    }
    if (starts_with_bytes(line, "EDITUTF8:")) {
      taken = "EDITUTF8:";
      const std::string value = value_after(line, 9);
      if (equal_ignoring_case(value, "ON")) {
        settings.utf8_copy = Utf8Copy::on;
      } else if (equal_ignoring_case(value, "OFF")) {
        settings.utf8_copy = Utf8Copy::off;
      } else {
        return Error::failure(msg::bad_utf8_copy_setting(value));
      }
    }
    if (title == TitleState::waiting && starts_with_bytes(line, "WTITLE:") && line.size() > 7 &&
        line[7] == '3') {
      title = TitleState::window_three;
      taken = "WTITLE:";
    } else if (title == TitleState::window_three && starts_with_bytes(line, "WFILEB:")) {
      settings.title_file_path = value_after(line, 7);
      title = TitleState::taken;
      taken = "WFILEB:";
    }
    if (notes == nullptr) continue;
    LineNote note = places.next(line);
    note.shift_jis = false;  // commands and paths: bytes to the system
    if (taken.empty()) {
      note = unread_note(std::move(note), ours_before);
    } else {
      note.use = LineUse::setting;
      note.key = taken;
      // A key that a long line's rest begins with is not one the user wrote at a line's start.
      if (note.continued) note.fault = LineFault::rest_of_long_line;
    }
    // A long line of the viewer's is the viewer's; the rest of one of replypad's keys is not.
    ours_before = !note.key.empty() || note.fault == LineFault::rest_of_long_line;
    notes->push_back(std::move(note));
  }
  return settings;
}

Status read_control_file(Run& run, ControlFileNotes* notes) {
  RunState& state = run.state;
  state.control_dir.clear();
  if (notes != nullptr) notes->looked_in.push_back("");
  // The notes name the file that could not be read, as the error does.
  const auto unreadable = [notes](const std::string& path) {
    if (notes != nullptr) notes->path = path;
  };
  Result<FoundFile> found = open_any_case(run.services.files, std::string(kControlFileName));
  if (!found) {
    unreadable(std::string(kControlFileName));
    return reworded(found.error(),
                    msg::cannot_read_control_file(kControlFileName, found.error().message));
  }
  state.control_path = found->source ? found->path : std::string(kControlFileName);
  if (!found->source) {
    Result<std::unique_ptr<ByteSource>> along_path =
        find_control_file(run, kControlSearchName, notes != nullptr ? &notes->looked_in : nullptr);
    if (!along_path) {
      unreadable(state.control_path);
      return reworded(along_path.error(), msg::cannot_read_control_file(
                                              state.control_path, along_path.error().message));
    }
    found->source = std::move(*along_path);
  }

  ControlSettings settings;
  if (found->source) {
    if (notes != nullptr) notes->path = state.control_path;
    Result<ControlSettings> parsed =
        parse_control_lines(*found->source, notes != nullptr ? &notes->lines : nullptr);
    if (!parsed)
      return reworded(parsed.error(),
                      msg::cannot_read_control_file(state.control_path, parsed.error().message));
    settings = std::move(*parsed);
  }
  state.editor_command = std::move(settings.editor_command);
  state.utf8_copy = settings.utf8_copy;
  state.title_file_path = std::move(settings.title_file_path);
  if (state.title_file_path.empty()) {
    state.title_file_path = state.control_dir;
    state.title_file_path.append(kDefaultTitleFile);
  }
  return {};
}

}  // namespace replypad
