// Loaded into Wine (LD_PRELOAD) while the guide's pictures are taken, so that the figures the
// real program reads are the same in every run: memory as given in the file named by
// VELMORA_MEMINFO (total and available, in /proc/meminfo form; the picture script rewrites it
// to show an optimisation's result), and CPU usage at 12 % (the idle time in /proc/uptime
// advances at 88 % of the clock on every processor). Everything else reads the real system.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#define IDLE_SHARE 0.88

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

static size_t uptime_text(char* buffer, size_t size) {
  struct timespec t;
  clock_gettime(CLOCK_BOOTTIME, &t);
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
