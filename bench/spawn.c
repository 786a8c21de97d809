/* Runs one command with standard input and output redirected and prints its wall time in
   seconds and its peak resident set in KiB: "<seconds> <kib>". Timing here rather than in the
   script keeps the script's own start-up out of the figures. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: spawn <stdin-file> <stdout-file> <program> [argument...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, argv[1], O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  int error = posix_spawn(&child, argv[3], &actions, NULL, argv + 3, environ);
  if (error != 0) {
    fprintf(stderr, "spawn: %s: %s\n", argv[3], strerror(error));
    return 1;
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("spawn: wait4");
    return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "spawn: %s ended with status %d\n", argv[3], status);
    return 1;
  }
  const double seconds = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  printf("%.9f %ld\n", seconds, usage.ru_maxrss);
  return 0;
}
