// Loaded into Wine (LD_PRELOAD) while the guide's pictures are taken, so that the figures the
// real program reads are the same in every run: memory as given in the file named by
// VELMORA_MEMINFO (total and available, in /proc/meminfo form; the picture script rewrites it
// to show an optimisation's result), and CPU usage at 12 % (the idle time in /proc/uptime
// advances at 88 % of the clock on every processor). Everything else reads the real system.
//
// The clock too, for the picture of the meter's history graph: the file named by VELMORA_CLOCK
// holds 8 bytes, a number of nanoseconds. While it is 0, Wine's processes read the real clocks;
// once the picture script writes a number there, every monotonic clock of every Wine process
// (the server's included) goes SLOW_DOWN times slower than the real one, from that number on:
// it reads real / SLOW_DOWN + the number. The script moves it on by writing a larger number.
// Ten seconds of real time then pass as one, so what happens between two moves of the script
// is seen as happening at the moment it chose, give or take far less than the graph's columns
// (5 s) and texts (whole minutes) can show: the graph comes out the same in every run. Not
// held still, nor slowed down further: Wine's input waits with timeouts, and would stall.
// Other processes (the script, xdotool, ImageMagick) keep the real clock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#define IDLE_SHARE 0.88
#define SLOW_DOWN 10

static int is(const char* path, const char* name) { return path && strcmp(path, name) == 0; }

// Reads the file named by VELMORA_MEMINFO; 0 when it cannot.
static size_t meminfo_text(char* buffer, size_t size) {
  const char* name = getenv("VELMORA_MEMINFO");
  FILE* (*real_fopen)(const char*, const char*) = dlsym(RTLD_NEXT, "fopen");
  FILE* f = name ? real_fopen(name, "r") : NULL;
  if (!f) return 0;
  size_t n = fread(buffer, 1, size - 1, f);
  fclose(f);
  buffer[n] = 0;
  return n;
}

// The system's own clock, past the one below.
static int real_clock_gettime(clockid_t clock, struct timespec* t) {
  return (int)syscall(SYS_clock_gettime, clock, t);
}

static size_t uptime_text(char* buffer, size_t size) {
  struct timespec t;
  real_clock_gettime(CLOCK_BOOTTIME, &t);
  double up = t.tv_sec + t.tv_nsec / 1e9;
  return (size_t)snprintf(buffer, size, "%.6f %.6f\n", up, up * get_nprocs() * IDLE_SHARE);
}

// The fixed text for a path we replace, or 0 bytes for any other path.
static size_t fixed_text(const char* path, char* buffer, size_t size) {
  if (is(path, "/proc/meminfo")) return meminfo_text(buffer, size);
  if (is(path, "/proc/uptime")) return uptime_text(buffer, size);
  return 0;
}

static int fixed_fd(const char* path) {
  char text[8192];
  size_t n = fixed_text(path, text, sizeof text);
  if (!n) return -1;
  int fd = memfd_create("velmora-fixed", 0);
  if (fd < 0) return -1;
  if (write(fd, text, n) != (ssize_t)n) { close(fd); return -1; }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

static FILE* fixed_file(const char* path) {
  int fd = fixed_fd(path);
  return fd < 0 ? NULL : fdopen(fd, "r");
}

FILE* fopen(const char* path, const char* mode) {
  FILE* f = fixed_file(path);
  if (f) return f;
  FILE* (*real)(const char*, const char*) = dlsym(RTLD_NEXT, "fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  FILE* f = fixed_file(path);
  if (f) return f;
  FILE* (*real)(const char*, const char*) = dlsym(RTLD_NEXT, "fopen64");
  return real(path, mode);
}

#define OPEN_WRAPPER(name, ...)                                               \
  int name(__VA_ARGS__, int flags, ...) {                                     \
    mode_t mode = 0;                                                          \
    if (flags & (O_CREAT | O_TMPFILE)) {                                      \
      va_list ap;                                                             \
      va_start(ap, flags);                                                    \
      mode = va_arg(ap, mode_t);                                              \
      va_end(ap);                                                             \
    }

OPEN_WRAPPER(open, const char* path)
  int fd = fixed_fd(path);
  if (fd >= 0) return fd;
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

OPEN_WRAPPER(open64, const char* path)
  int fd = fixed_fd(path);
  if (fd >= 0) return fd;
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open64");
  return real(path, flags, mode);
}

OPEN_WRAPPER(openat, int dir, const char* path)
  int fd = fixed_fd(path);
  if (fd >= 0) return fd;
  int (*real)(int, const char*, int, ...) = dlsym(RTLD_NEXT, "openat");
  return real(dir, path, flags, mode);
}

OPEN_WRAPPER(openat64, int dir, const char* path)
  int fd = fixed_fd(path);
  if (fd >= 0) return fd;
  int (*real)(int, const char*, int, ...) = dlsym(RTLD_NEXT, "openat64");
  return real(dir, path, flags, mode);
}

// Total and free memory as the file gives them (MemTotal and MemAvailable, in kB).
int sysinfo(struct sysinfo* info) {
  int (*real)(struct sysinfo*) = dlsym(RTLD_NEXT, "sysinfo");
  int result = real(info);
  char text[8192];
  if (result != 0 || !meminfo_text(text, sizeof text)) return result;
  unsigned long total = 0, available = 0;
  const char* p = strstr(text, "MemTotal:");
  if (p) sscanf(p, "MemTotal: %lu", &total);
  p = strstr(text, "MemAvailable:");
  if (p) sscanf(p, "MemAvailable: %lu", &available);
  if (total) {
    info->mem_unit = 1;
    info->totalram = total * 1024;
    info->freeram = available * 1024;
    info->bufferram = 0;
    info->sharedram = 0;
  }
  return result;
}

// The slow clocks' start (0: the clocks run as they are), mapped from VELMORA_CLOCK; null in a
// process that keeps the real clock.
static const volatile int64_t* held_time(void) {
  static const volatile int64_t* held;
  static volatile int looked;
  if (looked) return held;
  const char* name = getenv("VELMORA_CLOCK");
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = 0;
  if (name && strstr(exe, "wine")) {
    int fd = (int)syscall(SYS_openat, AT_FDCWD, name, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      void* p = mmap(NULL, sizeof(int64_t), PROT_READ, MAP_SHARED, fd, 0);
      close(fd);
      if (p != MAP_FAILED) held = p;
    }
  }
  looked = 1;
  return held;
}

int clock_gettime(clockid_t clock, struct timespec* t) {
  if (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_MONOTONIC_COARSE ||
      clock == CLOCK_BOOTTIME) {
    const volatile int64_t* held = held_time();
    const int64_t from = held ? *held : 0;
    if (from > 0) {
      struct timespec real;
      int result = real_clock_gettime(clock, &real);
      if (result != 0) return result;
      const int64_t ns = ((int64_t)real.tv_sec * 1000000000 + real.tv_nsec) / SLOW_DOWN + from;
      t->tv_sec = ns / 1000000000;
      t->tv_nsec = ns % 1000000000;
      return 0;
    }
  }
  return real_clock_gettime(clock, t);
}
