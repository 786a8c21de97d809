// Reads the host profile line by line: single keys, and sections that run to an empty line.
#include "driver/host_profile.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "driver/control_file.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "texts/fields.hpp"

namespace replypad {

namespace {

enum class Section { none, mae, ato, sigsik };

// Every key and section header, as a note names one that a line misses.
constexpr std::string_view kProfileKeys[] = {
    "PAD:",      "INYOU:", "IKATU:", "TITLE:", "RESNUM:", "SANSYO:",
    "NICKNAME:", "MYID:",  "MAE:",   "ATO:",   "SIGSIK:"};

std::string_view section_key(Section section) {
  switch (section) {
    case Section::mae:
      return "MAE:";
    case Section::ato:
      return "ATO:";
    case Section::sigsik:
      return "SIGSIK:";
    case Section::none:
      break;
  }
  return {};
}

// The line without its line end, stopping at a NUL: the values were C-string fields.
std::string_view line_text(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line.substr(0, line.find('\0'));
}

bool is_on(std::string_view value) { return starts_with_ignoring_case(value, "ON"); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_word_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A value whose word comes only after blanks, which the word's own test does not pass over:
// "PAD: ON" is no PAD:ON.
bool word_after_blanks(std::string_view value, std::initializer_list<std::string_view> words) {
  if (value.empty() || !is_blank(value.front())) return false;
  value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return starts_with_ignoring_case(value, word); });
}

// The key a line begins with, and what it did.
struct KeyTaken {
  std::string_view key;  // empty: no key begins the line
  bool took_effect = false;
  LineFault fault = LineFault::none;
};

// IKATU: and SANSYO: only ever switch on; another value does nothing.
void switch_on(std::string_view value, bool& setting, KeyTaken& taken) {
  if (is_on(value)) {
    setting = true;
    return;
  }
  taken.took_effect = false;
  taken.fault =
      word_after_blanks(value, {"ON"}) ? LineFault::blank_after_colon : LineFault::only_switches_on;
}

// Every key whose name begins the line takes effect, section line or not.
KeyTaken apply_keys(std::string_view line, HostProfile& profile) {
  const std::string_view text = line_text(line);
  KeyTaken taken;
  auto value_of = [&](std::string_view key, std::string_view& value) {
    if (!starts_with_bytes(text, key)) return false;
    value = text.substr(key.size());
    taken = {key, true, LineFault::none};
    return true;
  };
  auto word_fault = [&](std::string_view value, std::initializer_list<std::string_view> words) {
    if (word_after_blanks(value, words)) taken.fault = LineFault::blank_after_colon;
  };
  std::string_view value;
  if (value_of("PAD:", value)) {
    if (is_on(value)) {
      profile.pad_mode = PadMode::on;
    } else if (starts_with_ignoring_case(value, "ERKMAC") ||
               starts_with_ignoring_case(value, "UPFILE")) {
      profile.pad_mode = PadMode::erkmac;
    } else {
      profile.pad_mode = PadMode::none;
      word_fault(value, {"ON", "ERKMAC", "UPFILE"});
    }
  }
  if (value_of("INYOU:", value)) {
    // Numbered quoting comes on top of the quote mark; it does not replace it.
    if (starts_with_ignoring_case(value, "NUM")) {
      profile.quote_numbered = true;
      taken.key = "INYOU:NUM";
    } else {
      profile.quote_mark = cut_text(value, kQuoteMarkMax);
      word_fault(value, {"NUM"});
    }
  }
  if (value_of("IKATU:", value)) switch_on(value, profile.batch_mode, taken);
  if (value_of("TITLE:", value)) {
    profile.title_line = is_on(value);
    word_fault(value, {"ON"});
  }
  if (value_of("RESNUM:", value)) {
    profile.resnum = is_on(value);
    word_fault(value, {"ON"});
  }
  if (value_of("SANSYO:", value)) switch_on(value, profile.sansyo, taken);
  if (value_of("NICKNAME:", value)) profile.nickname = cut_text(value, kNicknameMax);
  if (value_of("MYID:", value)) profile.my_id = cut_text(value, kMyIdMax);
  return taken;
}

// The section a header line opens; none for another line.
Section header_of(std::string_view line) {
  if (starts_with_bytes(line, "MAE:")) return Section::mae;
  if (starts_with_bytes(line, "ATO:")) return Section::ato;
  if (starts_with_ignoring_case(line, "SIGSIK:")) return Section::sigsik;
  return Section::none;
}

// The slots a section fills, in order; none outside a section.
std::span<std::string> slots_of(HostProfile& profile, Section section) {
  switch (section) {
    case Section::mae:
      return profile.mae_lines;
    case Section::ato:
      return profile.ato_lines;
    case Section::sigsik:
      return profile.sig_table;
    case Section::none:
      break;
  }
  return {};
}

// A word of letters, digits or "_" and a colon, perhaps with blanks before it: meant as a key.
bool looks_like_key(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_word_byte(text[at])) ++at;
  if (at == 0) return false;
  while (at < text.size() && is_blank(text[at])) ++at;
  return at < text.size() && text[at] == ':';
}

// What the notes say of a piece: nothing at all without notes, as in a run.
class PieceNotes {
 public:
  // `in_comment`: the line that this piece continues is a comment, kept from piece to piece.
  PieceNotes(std::vector<LineNote>* notes, LinePlaces& places, std::string_view piece,
             bool& in_comment)
      : notes_(notes), in_comment_(in_comment) {
    if (notes_ == nullptr) return;
    place_ = places.next(piece);
    if (!place_.continued) in_comment_ = false;
  }

  void add(LineUse use, std::string_view key, std::size_t slot = 0,
           LineFault fault = LineFault::none) {
    if (notes_ == nullptr) return;
    LineNote note = place_;
    // A piece cut from a longer line is never what the user wrote as a line of its own; only
    // the rest of a comment is harmless.
    if (!added_ && note.continued && fault == LineFault::none && use != LineUse::comment)
      fault = LineFault::rest_of_long_line;
    note.use = use;
    note.key = key;
    note.slot = slot;
    note.fault = fault;
    notes_->push_back(std::move(note));
    added_ = true;
  }

  void key(const KeyTaken& taken) {
    add(taken.took_effect ? LineUse::setting : LineUse::ignored, taken.key, 0, taken.fault);
  }

  // A line outside a section that set nothing: a comment, or why it is passed over.
  void unread(std::string_view line) {
    if (notes_ == nullptr) return;
    const std::string_view text = line_text(line);
    const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    for (std::string_view known : kProfileKeys) {
      if (!starts_with_ignoring_case(text.substr(start), known)) continue;
      add(LineUse::ignored, known, 0,
          start > 0 ? LineFault::indented_key : LineFault::key_letter_case);
      return;
    }
    if (place_.continued && !in_comment_) {
      add(LineUse::ignored, {}, 0, LineFault::rest_of_long_line);
    } else if (!place_.continued && !text.starts_with(' ') && looks_like_key(text)) {
      add(LineUse::ignored, {}, 0, LineFault::unknown_key);
    } else {
      // Profiles carry notes of their own ("; RTB profile"): only a word and a colon was meant
      // as a key. The rest of a long comment is the comment's, unless it sets something.
      add(LineUse::comment, {});
      in_comment_ = true;
    }
  }

 private:
  std::vector<LineNote>* notes_;
  bool& in_comment_;
  LineNote place_;
  bool added_ = false;
};

}  // namespace

void parse_host_profile(ByteSource& source, HostProfile& profile, std::vector<LineNote>* notes) {
  Section section = Section::none;
  std::size_t count = 0;
  LineReader reader(source, LineMode::text);
  LinePlaces places;
  bool in_comment = false;
  std::string line;
  while (reader.read_line(line, kProfileLineMax)) {
    PieceNotes note(notes, places, line, in_comment);
    if (section == Section::none && line.front() == ' ') {
      note.unread(line);
      continue;
    }
    if (line == "\n") {
      note.add(section == Section::none ? LineUse::empty : LineUse::section_end,
               section_key(section));
      section = Section::none;
      count = 0;
      continue;
    }
    // A full section takes nothing more up to its empty line, not even keys or headers.
    const std::span<std::string> slots = slots_of(profile, section);
    if (section != Section::none && count >= slots.size()) {
      note.add(LineUse::ignored, section_key(section), 0, LineFault::section_full);
      continue;
    }

    const KeyTaken taken = apply_keys(line, profile);
    if (section != Section::none) {
      // The header of another section is stored as a line of the open one before it opens.
      slots[count] = cut_text(line_text(line), kControlValueMax);
      note.add(LineUse::section_line, section_key(section), count);
      ++count;
    }
    if (!taken.key.empty()) note.key(taken);
    if (const Section opened = header_of(line); opened != Section::none) {
      section = opened;
      count = 0;
      note.add(LineUse::section_header, section_key(opened));
    } else if (section == Section::none && taken.key.empty()) {
      note.unread(line);
    }
  }
}

Result<bool> read_host_profile(Run& run, ControlFileNotes* notes) {
  HostProfile& profile = run.profile;
  profile.nickname.clear();
  profile.quote_mark.clear();
  profile.sig_table.fill(std::string(kSigRowMax, '0'));
  profile.mae_lines.fill(std::string());
  profile.ato_lines.fill(std::string());

  RunState& state = run.state;
  const std::string beside = state.control_dir + state.profile_name + ".CTL";
  if (notes != nullptr) notes->looked_in.push_back(state.control_dir);
  // The notes name the file that could not be read, as the error does.
  const auto unreadable = [notes](const std::string& path) {
    if (notes != nullptr) notes->path = path;
  };
  Result<FoundFile> found = open_any_case(run.services.files, beside);
  if (!found) {
    unreadable(beside);
    return reworded(found.error(), msg::cannot_read_control_file(beside, found.error().message));
  }
  state.control_path = found->path;
  if (!found->source) {
    Result<std::unique_ptr<ByteSource>> along_path =
        find_control_file(run, state.profile_name, notes != nullptr ? &notes->looked_in : nullptr);
    if (!along_path) {
      unreadable(state.control_path);
      return reworded(along_path.error(), msg::cannot_read_control_file(
                                              state.control_path, along_path.error().message));
    }
    found->source = std::move(*along_path);
  }
  if (!found->source) return false;
  if (notes != nullptr) notes->path = state.control_path;

  Result<std::string> text = read_control_text(*found->source, state.control_path, notes);
  if (!text) return text.error();
  MemorySource shift_jis(std::move(*text));
  parse_host_profile(shift_jis, profile, notes != nullptr ? &notes->lines : nullptr);
  return true;
}

}  // namespace replypad
