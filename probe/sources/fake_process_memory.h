#pragma once
// A process table and system cache that tests script: each reading returns the table as it
// stands, after `onRead` (given the reading's number, 1, 2, …) has had its chance to change it.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "probe/sources/process_memory.h"

class FakeProcessMemory : public ProcessMemorySource {
 public:
  ProcessTable ReadProcesses() override {
    ++reads;
    if (onRead) onRead(reads);
    return table;
  }
  std::optional<uint64_t> SystemCacheBytes() override {
    ++cacheReads;
    return cache;
  }

  ProcessMemory& Add(uint32_t id, const std::string& name, uint64_t workingSet, uint64_t started = 1) {
    table.listed = true;
    table.processes.push_back({id, started, name, workingSet});
    return table.processes.back();
  }
  ProcessMemory* Find(uint32_t id) {
    auto it = std::find_if(table.processes.begin(), table.processes.end(),
                           [id](const ProcessMemory& p) { return p.id == id; });
    return it == table.processes.end() ? nullptr : &*it;
  }
  // The process ends: it is no longer listed.
  void End(uint32_t id) {
    std::erase_if(table.processes, [id](const ProcessMemory& p) { return p.id == id; });
  }
  // The process refuses to be read from now on: listed, counted, nothing more.
  void Deny(uint32_t id) {
    End(id);
    ++table.unreadable;
  }

  ProcessTable table;
  std::optional<uint64_t> cache;
  std::function<void(int reading)> onRead;
  int reads = 0, cacheReads = 0;
};
