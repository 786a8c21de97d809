// A message catalogue: the translation of each English form, read from a gettext .po file.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace replypad {

class Catalogue {
 public:
  // The translation of `form`; null when the catalogue has none.
  const std::string* find(std::string_view form) const {
    const auto found = entries_.find(form);
    return found == entries_.end() ? nullptr : &found->second;
  }
  void add(std::string form, std::string translation) {
    entries_[std::move(form)] = std::move(translation);
  }
  std::size_t size() const { return entries_.size(); }
  // Each translation in turn, to be put in another character set.
  template <typename Change>
  void change_each(Change change) {
    for (auto& entry : entries_) entry.second = change(entry.second);
  }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

// The entries of a .po file's text: each msgid with a non-empty msgstr, its strings joined and
// their escapes (\n, \t, \", \\) read; the header (the empty msgid), entries marked fuzzy and
// entries with a context or plural forms are left out. A line it cannot read ends the entry it
// is in, which is then left out.
Catalogue parse_po(std::string_view text);

// The Japanese catalogue compiled into the program.
std::string_view japanese_po();

}  // namespace replypad
