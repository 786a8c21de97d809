// Reading the NIF title file into the HP or PT half of the title table, and looking codes up.
#include "writers/nif/title_file.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/control_text.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "texts/bytes.hpp"
#include "texts/fields.hpp"

namespace replypad {

namespace {

constexpr std::size_t kFieldMax = 79;
constexpr std::size_t kCodeMax = 8;
constexpr std::size_t kNameMax = 9;
constexpr char kQuote = '"';

struct TitleFields {
  std::string_view first;
  std::string_view second;
};

// The first two tab-separated fields; a run of tabs is one separator and leading tabs count
// for nothing. Nothing when the line has no second field.
std::optional<TitleFields> split_fields(std::string_view line) {
  auto next_field = [&line]() -> std::optional<std::string_view> {
    const std::size_t begin = line.find_first_not_of('\t');
    if (begin == std::string_view::npos) return std::nullopt;
    line.remove_prefix(begin);
    const std::size_t end = line.find('\t');
    std::string_view field = line.substr(0, end);
    line.remove_prefix(field.size());
    return field;
  };
  const auto first = next_field();
  if (!first) return std::nullopt;
  const auto second = next_field();
  if (!second) return std::nullopt;
  // Each field has room for 79 bytes; what lies beyond is not seen, nor a character across it.
  return TitleFields{first->substr(0, sjis_cut(*first, kFieldMax)),
                     second->substr(0, sjis_cut(*second, kFieldMax))};
}

// Two blanks serve both halves; otherwise the first byte names the half.
bool serves(std::string_view marker, TitleHalf half) {
  if (starts_with_bytes(marker, "  ")) return true;
  return starts_with_bytes(marker, half == TitleHalf::hp ? "4" : "6");
}

struct TitleEntry {
  std::string code;
  std::string name;
};

// The code between the first two double quotes and the name between the next two, each cut to
// its room. Nothing when a quote is missing.
std::optional<TitleEntry> quoted_entry(std::string_view field) {
  std::array<std::size_t, 4> quotes{};
  std::size_t from = 0;
  for (std::size_t& quote : quotes) {
    quote = field.find(kQuote, from);
    if (quote == std::string_view::npos) return std::nullopt;
    from = quote + 1;
  }
  return TitleEntry{
      cut_text(field.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1), kCodeMax),
      cut_text(field.substr(quotes[2] + 1, quotes[3] - quotes[2] - 1), kNameMax),
  };
}

std::string& code_of(TitleRow& row, TitleHalf half) {
  return half == TitleHalf::hp ? row.hp_code : row.pt_code;
}
std::string& name_of(TitleRow& row, TitleHalf half) {
  return half == TitleHalf::hp ? row.hp_name : row.pt_name;
}
const std::string& code_of(const TitleRow& row, TitleHalf half) {
  return half == TitleHalf::hp ? row.hp_code : row.pt_code;
}
const std::string& name_of(const TitleRow& row, TitleHalf half) {
  return half == TitleHalf::hp ? row.hp_name : row.pt_name;
}

}  // namespace

std::string_view title_block(TitleHalf half) { return half == TitleHalf::hp ? "*HP" : "*PT"; }

void read_title_half(ByteSource& source, TitleHalf half, TitleTable& rows,
                     std::vector<LineNote>* notes) {
  for (TitleRow& row : rows) {
    code_of(row, half).clear();
    name_of(row, half).clear();
  }
  const TitleHalf other_half = half == TitleHalf::hp ? TitleHalf::pt : TitleHalf::hp;
  LineReader reader(source, LineMode::text);
  LinePlaces places;
  std::string line;
  std::size_t filled = 0;
  // With notes the lines after a full half are read too, and only noted.
  while ((filled < rows.size() || notes != nullptr) && reader.read_line(line, kTitleLineMax)) {
    LineNote note;
    const auto noted = [&](LineUse use, LineFault fault, std::size_t slot = 0) {
      if (notes == nullptr) return;
      // A piece cut from a longer line is never what the user wrote as a line of its own, and
      // what keeps it from serving is the cut; one of tabs alone is harmless.
      if (note.continued && use != LineUse::empty && use != LineUse::other)
        fault = LineFault::rest_of_long_line;
      note.use = use;
      note.fault = fault;
      note.key = title_block(half);
      note.slot = slot;
      notes->push_back(std::move(note));
    };
    if (notes != nullptr) note = places.next(line);
    // A line is a terminated text: a NUL in it ends it.
    const std::string_view text = std::string_view(line).substr(0, line.find('\0'));
    const auto fields = split_fields(text);
    if (!fields) {
      const bool blank = without_line_end(text).find_first_not_of('\t') == std::string_view::npos;
      noted(blank ? LineUse::empty : LineUse::ignored,
            blank ? LineFault::none : LineFault::no_marker);
      continue;
    }
    if (!serves(fields->second, half)) {
      const bool other = serves(fields->second, other_half);
      noted(other ? LineUse::other : LineUse::ignored,
            other ? LineFault::none : LineFault::unknown_marker);
      continue;
    }
    const auto entry = quoted_entry(fields->first);
    if (!entry) {  // the row stays free for the next line that qualifies
      noted(LineUse::ignored, LineFault::no_quotes);
      continue;
    }
    if (filled == rows.size()) {
      noted(LineUse::ignored, LineFault::block_full);
      continue;
    }
    code_of(rows[filled], half) = entry->code;
    name_of(rows[filled], half) = entry->name;
    noted(LineUse::title_row, LineFault::none, filled);
    ++filled;
  }
}

Status read_title_file_half(FileSystem& files, const std::string& path, TitleHalf half,
                            TitleTable& rows, ControlFileNotes* notes) {
  Result<FoundFile> found = open_any_case(files, path);
  if (!found) {
    if (notes != nullptr) notes->path = path;  // the file that could not be read
    return reworded(found.error(), msg::cannot_read_control_file(path, found.error().message));
  }
  if (!found->source) return {};  // no title file: the boards simply go without names
  if (notes != nullptr) notes->path = found->path;
  Result<std::string> text = read_control_text(*found->source, found->path, notes);
  if (!text) return text.error();
  MemorySource shift_jis(std::move(*text));
  read_title_half(shift_jis, half, rows, notes != nullptr ? &notes->lines : nullptr);
  return {};
}

std::string find_title(const TitleTable& rows, TitleHalf half, std::string_view position) {
  const std::string wanted = cut_text(position, kCodeMax);
  for (const TitleRow& row : rows)
    if (cut_text(code_of(row, half), kCodeMax) == wanted) return name_of(row, half);
  return {};
}

}  // namespace replypad
