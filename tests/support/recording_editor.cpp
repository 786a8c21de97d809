// Stands in for an editor on Windows, where a shell script cannot: copied under each editor's
// name, it appends that name (without ".exe") and then each argument, one a line, to the file
// that REPLYPAD_EDITOR_LOG names. What it records is how the command interpreter split the line.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* log_name = std::getenv("REPLYPAD_EDITOR_LOG");
  if (log_name == nullptr || argc < 1) return 2;
  std::string name = argv[0];
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (extension == ".exe") name.resize(name.size() - 4);
  }
  std::string lines = name + "\n";
  for (int i = 1; i < argc; ++i) lines += std::string(argv[i]) + "\n";
  // Binary: the lines end in LF alone, as the shell scripts of the POSIX tests write them.
  std::FILE* log = std::fopen(log_name, "ab");
  if (log == nullptr) return 2;
  const bool written = std::fwrite(lines.data(), 1, lines.size(), log) == lines.size();
  return std::fclose(log) == 0 && written ? 0 : 2;
}
