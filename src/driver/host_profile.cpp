// Reads the host profile line by line: single keys, and sections that run to an empty line.
#include "driver/host_profile.hpp"

#include <span>
#include <string>
#include <string_view>

#include "driver/control_file.hpp"
#include "io/control_text.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "texts/fields.hpp"

namespace replypad {

namespace {

enum class Section { none, mae, ato, sigsik };

// The line without its line end, stopping at a NUL: the values were C-string fields.
std::string_view line_text(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line.substr(0, line.find('\0'));
}

bool is_on(std::string_view value) { return starts_with_ignoring_case(value, "ON"); }

// Every key whose name begins the line takes effect, section line or not.
void apply_keys(std::string_view line, HostProfile& profile) {
  const std::string_view text = line_text(line);
  auto value_of = [&](std::string_view key, std::string_view& value) {
    if (!starts_with_bytes(text, key)) return false;
    value = text.substr(key.size());
    return true;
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
    }
  }
  if (value_of("INYOU:", value)) {
    // Numbered quoting comes on top of the quote mark; it does not replace it.
    if (starts_with_ignoring_case(value, "NUM")) {
      profile.quote_numbered = true;
    } else {
      profile.quote_mark = cut_text(value, kQuoteMarkMax);
    }
  }
  // IKATU: and SANSYO: only ever switch on.
  if (value_of("IKATU:", value) && is_on(value)) profile.batch_mode = true;
  if (value_of("TITLE:", value)) profile.title_line = is_on(value);
  if (value_of("RESNUM:", value)) profile.resnum = is_on(value);
  if (value_of("SANSYO:", value) && is_on(value)) profile.sansyo = true;
  if (value_of("NICKNAME:", value)) profile.nickname = cut_text(value, kNicknameMax);
  if (value_of("MYID:", value)) profile.my_id = cut_text(value, kMyIdMax);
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

}  // namespace

void parse_host_profile(ByteSource& source, HostProfile& profile) {
  Section section = Section::none;
  std::size_t count = 0;
  LineReader reader(source, LineMode::text);
  std::string line;
  while (reader.read_line(line, kProfileLineMax)) {
    if (section == Section::none && line.front() == ' ') continue;
    if (line == "\n") {
      section = Section::none;
      count = 0;
      continue;
    }
    // A full section takes nothing more up to its empty line, not even keys or headers.
    const std::span<std::string> slots = slots_of(profile, section);
    if (section != Section::none && count >= slots.size()) continue;

    apply_keys(line, profile);
    if (section != Section::none) {
      // The header of another section is stored as a line of the open one before it opens.
      slots[count] = cut_text(line_text(line), kControlValueMax);
      ++count;
    }
    if (starts_with_bytes(line, "MAE:")) {
      section = Section::mae;
      count = 0;
    } else if (starts_with_bytes(line, "ATO:")) {
      section = Section::ato;
      count = 0;
    } else if (starts_with_ignoring_case(line, "SIGSIK:")) {
      section = Section::sigsik;
      count = 0;
    }
  }
}

Result<bool> read_host_profile(Run& run) {
  HostProfile& profile = run.profile;
  profile.nickname.clear();
  profile.quote_mark.clear();
  profile.sig_table.fill(std::string(kSigRowMax, '0'));
  profile.mae_lines.fill(std::string());
  profile.ato_lines.fill(std::string());

  RunState& state = run.state;
  const std::string beside = state.control_dir + state.profile_name + ".CTL";
  Result<FoundFile> found = open_any_case(run.services.files, beside);
  if (!found)
    return reworded(found.error(), msg::cannot_read_control_file(beside, found.error().message));
  state.control_path = found->path;
  if (!found->source) {
    Result<std::unique_ptr<ByteSource>> along_path = find_control_file(run, state.profile_name);
    if (!along_path)
      return reworded(along_path.error(), msg::cannot_read_control_file(
                                              state.control_path, along_path.error().message));
    found->source = std::move(*along_path);
  }
  if (!found->source) return false;

  Result<std::string> text = read_control_text(*found->source, state.control_path);
  if (!text) return text.error();
  MemorySource shift_jis(std::move(*text));
  parse_host_profile(shift_jis, profile);
  return true;
}

}  // namespace replypad
