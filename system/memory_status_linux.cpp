// Read with open/read into a fixed buffer and parsed by hand: every probe refresh reads it.
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "system/meminfo.h"
#include "system/memory_status.h"

SystemMemoryStatus QuerySystemMemoryStatus() {
  char buffer[8192];
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemMemoryStatus{};
  size_t length = 0;
  while (length < sizeof buffer) {
    const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
    if (got <= 0) break;
    length += static_cast<size_t>(got);
  }
  ::close(fd);
  return ParseMeminfo(std::string_view(buffer, length));
}
