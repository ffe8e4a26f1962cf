// Read with open/read into a fixed buffer and parsed by hand: a refresh reads /proc/stat at
// least twice, so its cost is much of a refresh's.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "framework/exceptions.h"
#include "probe/sources/linux_sources.h"
#include "probe/sources/proc_parse.h"

namespace {
// Reads `path` into `buffer` until it is full or the file ends (with `firstLineOnly`, until a
// line break has arrived); -1 when it cannot be read.
long ReadProcFile(const char* path, char* buffer, size_t size, bool firstLineOnly) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  size_t length = 0;
  while (length < size) {
    const ssize_t got = ::read(fd, buffer + length, size - length);
    if (got < 0) {
      ::close(fd);
      return -1;
    }
    if (got == 0) break;
    const bool lineDone =
        firstLineOnly && std::memchr(buffer + length, '\n', static_cast<size_t>(got)) != nullptr;
    length += static_cast<size_t>(got);
    if (lineDone) break;
  }
  ::close(fd);
  return static_cast<long>(length);
}

class ProcStatCpuSource : public CpuTimesSource {
 public:
  void Open() override {
    // The per-processor lines come before the long interrupt lines; read them all once.
    std::string text;
    const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Exception("Error");
    char chunk[16384];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<size_t>(got));
    ::close(fd);
    ProcStatCpu cpu;
    if (got < 0 || !ParseProcStatCpu(text, cpu)) throw Exception("Error");
    processors_ = CountProcStatProcessors(text);
    if (processors_ < 1) processors_ = 1;
  }
  void Close() override {}
  int ProcessorCount() override { return processors_; }
  CpuTimes Sample() override {
    // The aggregate line comes first and is short.
    char buffer[512];
    const long length = ReadProcFile("/proc/stat", buffer, sizeof buffer, true);
    ProcStatCpu cpu;
    if (length <= 0) throw Exception("Error");
    if (!ParseProcStatCpu(std::string_view(buffer, static_cast<size_t>(length)), cpu))
      throw Exception("Error");
    return CpuTimesFromProcStat(cpu, processors_);
  }

 private:
  int processors_ = 1;
};
}  // namespace

std::shared_ptr<CpuTimesSource> NewProcStatCpuSource() {
  return std::make_shared<ProcStatCpuSource>();
}
