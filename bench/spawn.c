/* Runs one command with standard input and output redirected and prints what it cost:
   "<seconds> <peak KiB> <page faults> <own peak KiB>". Timing here rather than in the script
   keeps the script's own start-up out of the figures.

   The peak is wait4's ru_maxrss, and on Linux that is not the program's alone: exec records the
   high-water mark of the memory it replaces into the new program's peak, and posix_spawn's child
   runs on this spawner's memory until it execs. So the spawner is linked statically to keep that
   floor low, and prints its own peak as read just before the spawn: a figure at or below it may be
   the spawner's. The kernel also keeps its resident-set counts in per-CPU parts that ru_maxrss
   (and the high-water mark it comes from) reads without adding up, so it may read 100 KiB or more
   low.

   With --exact-peak the program is traced instead, and its peak is the largest of its resident
   set read from /proc at every system call and at its exit: its own memory alone, summed. The
   time then includes the tracing and means nothing. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* The exit status that says the kernel refused the tracing, so the script can do without. */
enum { kCannotTrace = 3 };

/* VmHWM of /proc/self/status in KiB, -1 where it cannot be read. */
static long own_peak(void) {
  char text[4096];
  int fd = open("/proc/self/status", O_RDONLY);
  if (fd < 0) return -1;
  ssize_t size = read(fd, text, sizeof text - 1);
  close(fd);
  if (size <= 0) return -1;
  text[size] = '\0';
  const char* line = strstr(text, "VmHWM:");
  return line ? strtol(line + 6, NULL, 10) : -1;
}

/* The resident set in KiB from an open /proc/<pid>/statm, -1 where it cannot be read. */
static long resident(int statm) {
  char text[256];
  ssize_t size = pread(statm, text, sizeof text - 1, 0);
  if (size <= 0) return -1;
  text[size] = '\0';
  long pages = 0, resident_pages = 0;
  if (sscanf(text, "%ld %ld", &pages, &resident_pages) != 2) return -1;
  return resident_pages * (sysconf(_SC_PAGESIZE) / 1024);
}

static int open_as(int target, const char* path, int flags) {
  int fd = open(path, flags, 0644);
  if (fd < 0) return -1;
  if (fd != target && (dup2(fd, target) < 0 || close(fd) != 0)) return -1;
  return 0;
}

/* fork rather than posix_spawn: the child must ask for tracing before it execs. */
static pid_t start_traced(char** argv) {
  pid_t child = fork();
  if (child != 0) return child;
  if (open_as(0, argv[1], O_RDONLY) != 0 || open_as(1, argv[2], O_WRONLY | O_CREAT | O_TRUNC) != 0)
    _exit(126);
  if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(kCannotTrace);
  execv(argv[3], argv + 3);
  _exit(127);
}

/* Follows a traced child to its exit, stopping it at each system call. Its resident set grows
   between calls and shrinks only in one (munmap, brk) or at the exit, so the largest reading at
   those stops is its peak. Signals other than the tracing's own are passed on. */
static int follow_traced(pid_t child, int* status, struct rusage* usage, long* peak) {
  const int kSyscallStop = SIGTRAP | 0x80;
  int statm = -1, started = 0;
  for (;;) {
    if (wait4(child, status, 0, usage) < 0) return -1;
    if (!WIFSTOPPED(*status)) break;
    int deliver = 0;
    if (!started && WSTOPSIG(*status) == SIGTRAP) {
      /* The stop after exec: the program's own memory from here on. */
      char path[64];
      snprintf(path, sizeof path, "/proc/%d/statm", (int)child);
      statm = open(path, O_RDONLY);
      started = 1;
      const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
      if (statm < 0 || ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)options) != 0) return -1;
    } else if (WSTOPSIG(*status) == kSyscallStop ||
               *status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      const long now = resident(statm);
      if (now > *peak) *peak = now;
    } else {
      deliver = WSTOPSIG(*status);
    }
    if (ptrace(PTRACE_SYSCALL, child, NULL, (void*)(long)deliver) != 0) return -1;
  }
  if (statm >= 0) close(statm);
  return started ? 0 : 1;
}

int main(int argc, char** argv) {
  const int exact = argc > 1 && strcmp(argv[1], "--exact-peak") == 0;
  argc -= exact;
  argv += exact;
  if (argc < 4) {
    fprintf(stderr,
            "usage: spawn [--exact-peak] <stdin-file> <stdout-file> <program> "
            "[argument...]\n");
    return 2;
  }
  const long spawner_peak = own_peak();
  posix_spawn_file_actions_t actions;
  if (!exact) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, argv[1], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  if (exact) {
    child = start_traced(argv);
    if (child < 0) {
      perror("spawn: fork");
      return 1;
    }
  } else {
    int error = posix_spawn(&child, argv[3], &actions, NULL, argv + 3, environ);
    if (error != 0) {
      fprintf(stderr, "spawn: %s: %s\n", argv[3], strerror(error));
      return 1;
    }
  }
  int status = 0;
  struct rusage usage;
  long peak = -1;
  const int followed = exact ? follow_traced(child, &status, &usage, &peak) : 0;
  if (followed < 0 || (!exact && wait4(child, &status, 0, &usage) < 0)) {
    perror(exact ? "spawn: tracing" : "spawn: wait4");
    return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (followed == 1 && WIFEXITED(status) && WEXITSTATUS(status) == kCannotTrace) {
    fprintf(stderr, "spawn: the kernel does not let %s be traced\n", argv[3]);
    return kCannotTrace;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "spawn: %s ended with status %d\n", argv[3], status);
    return 1;
  }
  if (!exact) peak = usage.ru_maxrss;
  const double seconds = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  printf("%.9f %ld %ld %ld\n", seconds, peak, usage.ru_minflt + usage.ru_majflt, spawner_peak);
  return 0;
}
