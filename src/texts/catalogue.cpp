// Reading the .po format, as far as the program's catalogues use it.
#include "texts/catalogue.hpp"

#include <optional>

namespace replypad {

namespace {

// A quoted string of the .po format, its escapes read; nothing when it is not one.
std::optional<std::string> unquoted(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The size test refuses a lone quote, which is its own front and back and would otherwise pass
  // as an empty string.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') return std::nullopt;  // a quote that was not escaped
    if (text[i] != '\\') {
      value.push_back(text[i]);
      continue;
    }
    // A backslash at the very end means that the closing quote was itself escaped, as in "abc\",
    // so the string has no end.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 'n':
        value.push_back('\n');
        break;
      case 't':
        value.push_back('\t');
        break;
      case 'r':
        value.push_back('\r');
        break;
      case '"':
      case '\\':
        value.push_back(text[i]);
        break;
      default:
        return std::nullopt;
    }
  }
  return value;
}

// The entry being gathered. parse_po fills it line by line, and end_into hands it over.
struct Entry {
  enum class Field { none, id, translation, other };
  std::string id;
  std::string translation;
  Field field = Field::none;
  bool has_id = false;
  bool left_out = false;  // fuzzy, with a context or plurals, obsolete, or not read whole

  // Adds the entry if it is complete, then resets every field, so that no mark or half-read text
  // reaches the next one. On an untouched entry it adds nothing, so several blank lines in a row
  // do no harm. An id met twice keeps its later translation.
  void end_into(Catalogue& catalogue) {
    if (has_id && !left_out && !id.empty() && !translation.empty())
      catalogue.add(std::move(id), std::move(translation));
    *this = Entry{};
  }
};

}  // namespace

Catalogue parse_po(std::string_view text) {
  Catalogue catalogue;
  Entry entry;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its LF. Without the npos case, end + 1 would wrap to 0 and the loop
    // would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (line.empty()) {
      entry.end_into(catalogue);
      continue;
    }
    if (line.starts_with("#~")) {
      entry.left_out = true;
      continue;
    }
    if (line.starts_with("#,")) {
      if (line.find("fuzzy") != std::string_view::npos) entry.left_out = true;
      continue;
    }
    // Lines with #~ and #, begin with # too, so this test has to come after theirs.
    if (line.starts_with('#')) continue;

    std::string_view quoted = line;
    if (line.starts_with("msgctxt ") || line.starts_with("msgid_plural ") ||
        line.starts_with("msgstr[")) {
      entry.left_out = true;
      entry.field = Entry::Field::other;
      // With no blank in the line, find gives npos and the sum wraps to 0: the whole line is then
      // tried as a string and refused.
      quoted = line.substr(line.find(' ') + 1);
    } else if (line.starts_with("msgid ")) {
      // A new entry without the blank line before it.
      if (entry.has_id) entry.end_into(catalogue);
      entry.has_id = true;
      entry.field = Entry::Field::id;
      quoted = line.substr(6);
    } else if (line.starts_with("msgstr ")) {
      entry.field = Entry::Field::translation;
      quoted = line.substr(7);
    } else if (!line.starts_with('"')) {
      entry.left_out = true;
      continue;
    }
    const std::optional<std::string> value = unquoted(quoted);
    if (!value) {
      entry.left_out = true;
      continue;
    }
    // A bare quoted line keeps the field of the line before it, so msgid "" followed by "no " and
    // "file" gives the id "no file".
    if (entry.field == Entry::Field::id) entry.id += *value;
    if (entry.field == Entry::Field::translation) entry.translation += *value;
    if (entry.field == Entry::Field::none) entry.left_out = true;
  }
  // The text may end without a blank line after its last entry.
  entry.end_into(catalogue);
  return catalogue;
}

}  // namespace replypad
