// The rooms of src/ and who may include whom: every #include points down the layers, or stays in
// its own room, so that a room can be understood and tested with what lies below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace replypad {
namespace {

namespace fs = std::filesystem;

// Lowest first. records are plain data: they include nothing of the project but texts.
const std::vector<std::string> kLayers = {"texts",   "platform", "io",  "calendar",
                                          "records", "pad",      "console", "run",
                                          "writers", "driver",   "main"};

std::ptrdiff_t layer_of(const std::string& room) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), room);
  return it == kLayers.end() ? -1 : it - kLayers.begin();
}

// The room of a file of src/: its first directory; main.cpp is a room of its own.
std::string room_of(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  return first == "main.cpp" ? "main" : first;
}

TEST(Layers, EveryIncludePointsDown) {
  const fs::path source(REPLYPAD_SOURCE_DIR);
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const fs::path path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp"))
      continue;
    ++files;
    const fs::path relative = fs::relative(path, source);
    const std::string room = room_of(relative);
    ASSERT_GE(layer_of(room), 0) << relative.generic_string() << " is in no known room";
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      const std::string included = match[1];
      const std::string where = relative.generic_string() + ":" + std::to_string(number);
      const std::string target = room_of(fs::path(included));
      ASSERT_GE(layer_of(target), 0) << where << " includes " << included << ", in no known room";
      EXPECT_LE(layer_of(target), layer_of(room))
          << where << ": " << room << " includes " << included << " of " << target
          << ", which lies above it";
      if (room == "records") {
        EXPECT_TRUE(target == "texts" || target == "records")
            << where << ": the records include nothing but texts, yet " << included;
      }
    }
  }
  EXPECT_GT(files, 50u) << "the sources were not found in " << source;
}

}  // namespace
}  // namespace replypad
