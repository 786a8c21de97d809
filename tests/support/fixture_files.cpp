// Reading fixture directories and merging the end-to-end cases over their defaults.
#include "support/fixture_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/child_process.hpp"
#include "writers/hosts.hpp"

namespace replypad::testing {

namespace fs = std::filesystem;

// Turns fixture directories into maps from relative path to bytes and back, and layers an
// end-to-end case over its defaults. The merge reads the case first, because its `args` decide
// which host's defaults go over the common ones. Splitting text keeps blank lines and a last line
// without LF, and a final LF adds no extra line: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Files files_below(const fs::path& root, Listing listing) {
  Files files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_regular_file())
      files[name] = read_file(entry.path());
    else if (listing == Listing::everything)
      files[name] = "(not a file)";
  }
  return files;
}

Files files_in(const Files& files, const std::string& directory) {
  Files found;
  // The "/" keeps "home" from matching "homepage/x"; "home/a/b" comes out as "a/b".
  const std::string prefix = directory + "/";
  for (const auto& [name, bytes] : files)
    if (name.starts_with(prefix)) found[name.substr(prefix.size())] = bytes;
  return found;
}

void write_files(const fs::path& root, const Files& files) {
  for (const auto& [name, bytes] : files) write_file(root / fs::path(name), bytes);
}

namespace {

// The host the program runs as, by its own rule: the last switch that names one.
const Host* host_of(const std::string& args) {
  // Stays null when no line is a host switch, as with empty args.
  const Host* host = nullptr;
  for (const auto& arg : lines_of(args))
    if (const Host* named = host_of_switch(arg)) host = named;
  return host;
}

}  // namespace

Files merged_case(const std::string& name) {
  const fs::path e2e(REPLYPAD_E2E_DIR);
  const Files own = files_below(e2e / "cases" / name);
  Files merged = files_below(e2e / "defaults" / "common");
  const auto args = own.find("args");
  if (const Host* host = host_of(args == own.end() ? "" : args->second))
    for (auto& [file, bytes] : files_below(e2e / "defaults" / std::string(host->name)))
      merged[file] = bytes;
  // Names are taken away before the case's own files go in, so `without` can only remove defaults.
  // A wrong name fails the test but the merge goes on.
  if (const auto without = own.find("without"); without != own.end()) {
    for (const auto& file : lines_of(without->second)) {
      EXPECT_TRUE(merged.count(file)) << "'without' names " << file << ", which no default holds";
      EXPECT_FALSE(own.count(file)) << "'without' names " << file << ", which the case holds";
      merged.erase(file);
    }
  }
  // `without` steers the merge and is not itself a file of the case.
  for (const auto& [file, bytes] : own)
    if (file != "without") merged[file] = bytes;
  return merged;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(REPLYPAD_E2E_DIR) / "cases"))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace replypad::testing
