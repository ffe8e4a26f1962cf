#pragma once
// What the system says of the other programs' memory: the working set of every process this
// user may read without administrator rights, and the system's file cache. A run's record
// (probe/run_record.h) compares two readings to tell which programs gave up memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ProcessMemory {
  uint32_t id = 0;
  // When the process started, in the system's units: with the id it names one process, so an
  // id the system handed to a new program after the old one ended is not taken for the old one.
  uint64_t started = 0;
  std::string name;         // the image file's name without its folder ("explorer.exe")
  uint64_t workingSet = 0;  // bytes
};

struct ProcessTable {
  // False when the list of processes itself could not be had; nothing else is then known.
  bool listed = false;
  std::vector<ProcessMemory> processes;  // this user's, readable
  // This user's processes (or those of unknown owner) that refused to be read or ended while
  // being read, and other users' processes: counted, nothing more is kept of them.
  int unreadable = 0;
  int otherUsers = 0;
};

class ProcessMemorySource {
 public:
  virtual ~ProcessMemorySource() = default;
  // One reading of every process but this one (whose memory is the run's own). Never throws: a process that ends or refuses while it is
  // read is counted as unreadable.
  virtual ProcessTable ReadProcesses() = 0;
  // The system's file cache in bytes (on Windows the standby list and the system working set),
  // none when the system does not say (a figure of 0 is taken as not said).
  virtual std::optional<uint64_t> SystemCacheBytes() = 0;
};

// The platform's source: the process list and the memory counters on Windows, /proc on Linux.
std::shared_ptr<ProcessMemorySource> DefaultProcessMemorySource();
