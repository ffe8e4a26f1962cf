// The processes' resident sets and the page cache on Linux, from /proc: each process's stat
// line (name, start time, resident pages) and the owner of its folder; /proc/meminfo's Cached.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "probe/sources/proc_parse.h"
#include "probe/sources/process_memory.h"

namespace {
// The file's text, or false when it cannot be read (a process that has ended).
bool ReadSmallFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
  ::close(fd);
  return got == 0;
}

class ProcProcessMemorySource : public ProcessMemorySource {
 public:
  ProcessTable ReadProcesses() override {
    ProcessTable table;
    DIR* dir = ::opendir("/proc");
    if (!dir) return table;
    table.listed = true;
    const uid_t self = ::getuid();
    const unsigned long selfId = static_cast<unsigned long>(::getpid());
    const uint64_t pageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    std::string text;
    while (const dirent* entry = ::readdir(dir)) {
      char* end = nullptr;
      const unsigned long id = std::strtoul(entry->d_name, &end, 10);
      // This process's memory is the run's own.
      if (!end || *end != '\0' || id == 0 || id == selfId) continue;
      const std::string folder = std::string("/proc/") + entry->d_name;
      struct stat owner;
      if (::stat(folder.c_str(), &owner) != 0) {
        ++table.unreadable;
        continue;
      }
      if (owner.st_uid != self) {
        ++table.otherUsers;
        continue;
      }
      ProcProcessStat stat;
      if (!ReadSmallFile(folder + "/stat", text) || !ParseProcProcessStat(text, stat)) {
        ++table.unreadable;
        continue;
      }
      ProcessMemory reading;
      reading.id = static_cast<uint32_t>(id);
      reading.started = stat.startTicks;
      reading.name = std::string(stat.name);
      reading.workingSet = stat.residentPages * pageSize;
      table.processes.push_back(std::move(reading));
    }
    ::closedir(dir);
    return table;
  }

  std::optional<uint64_t> SystemCacheBytes() override {
    std::string text;
    uint64_t bytes = 0;
    if (!ReadSmallFile("/proc/meminfo", text) || !ParseMeminfoCached(text, bytes)) return std::nullopt;
    return bytes;
  }
};
}  // namespace

std::shared_ptr<ProcessMemorySource> DefaultProcessMemorySource() {
  return std::make_shared<ProcProcessMemorySource>();
}
