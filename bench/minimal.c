/* The floor for start-up: a program that writes a question and reads one key, as replypad's
   editor-less run does, and nothing else. With "flushes" it then appends a short template as
   crash safety needs it, with the same four flushes and nothing more: a journal made and flushed,
   its directory flushed, the template written and flushed, the journal removed and the
   directory flushed again. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static int flush_directory(void) {
  int fd = open(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0 || fsync(fd) != 0) return -1;
  return close(fd);
}

static int append_template(void) {
  static const char journal_bytes[] = "journal 1 0 0 0\r\n";
  static const char template_bytes[] =
      "*RES\r\nTitle\r\n> one quoted line\r\n> two\r\n> three\r\n";
  int pad = open("minimal.pad", O_RDWR | O_CREAT, 0666);
  int journal = open("minimal.pad-journal", O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (pad < 0 || journal < 0) return -1;
  if (write(journal, journal_bytes, sizeof journal_bytes - 1) < 0 || fsync(journal) != 0 ||
      close(journal) != 0 || flush_directory() != 0)
    return -1;
  if (pwrite(pad, template_bytes, sizeof template_bytes - 1, 0) < 0 || fsync(pad) != 0) return -1;
  if (unlink("minimal.pad-journal") != 0 || flush_directory() != 0) return -1;
  return close(pad);
}

int main(int argc, char** argv) {
  static const char question[] = "\033[24;1H\033[32mquestion (Y/N) ";
  char key;
  if (write(1, question, sizeof question - 1) < 0) return 1;
  if (read(0, &key, 1) < 0) return 1;
  if (argc > 1 && strcmp(argv[1], "flushes") == 0 && append_template() != 0) return 1;
  return 0;
}
