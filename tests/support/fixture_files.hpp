// Files of the test fixtures: directories read into maps, and the end-to-end cases merged over
// their defaults as every test that runs one needs them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace replypad::testing {

// Files by their relative paths with "/", as the fixtures name them.
using Files = std::map<std::string, std::string>;

// The lines of `text`, without their LF.
std::vector<std::string> lines_of(const std::string& text);

enum class Listing {
  files,       // regular files only
  everything,  // anything else (a directory, a link) too, as "(not a file)"
};

// What lies under `root`; none when it does not exist.
Files files_below(const std::filesystem::path& root, Listing listing = Listing::files);

// The files below `directory` of `files`, by their paths inside it.
Files files_in(const Files& files, const std::string& directory);

// Writes each of `files` under `root`, making the directories they need.
void write_files(const std::filesystem::path& root, const Files& files);

// The end-to-end case `name` (tests/e2e/cases/<name>) as it runs: beneath it lie
// defaults/common/, then defaults/<host>/ for the host the program takes from its args (none:
// common only). A file replaces the one of the same relative path beneath it; the case's
// `without` lists default files it does not have, one a line. tools/e2e_case.py merges the same.
Files merged_case(const std::string& name);

// The names of every end-to-end case, sorted.
std::vector<std::string> case_names();

}  // namespace replypad::testing
