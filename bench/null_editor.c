/* An editor that leaves at once, so that a run with an editor costs the same whatever the PAD
   file's size. It says it ran, for the script to see, and fails unless it was given the two
   names an editor gets: the article and the PAD file. */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static const char mark[] = "null editor ran\n";
  if (argc != 3 || strstr(argv[1], "article") == NULL) return 1;
  return write(1, mark, sizeof mark - 1) == sizeof mark - 1 ? 0 : 1;
}
