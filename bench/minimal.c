/* The floor for start-up: a program that writes a question and reads one key, as replypad's
   editor-less run does, and nothing else. */
#include <unistd.h>

int main(void) {
  static const char question[] = "\033[24;1H\033[32mquestion (Y/N) ";
  char key;
  if (write(1, question, sizeof question - 1) < 0) return 1;
  if (read(0, &key, 1) < 0) return 1;
  return 0;
}
