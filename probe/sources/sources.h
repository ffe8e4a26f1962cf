#pragma once
// What the probe's records read from the system, behind small interfaces so that the records'
// own logic (formulas, orders, the -1 conventions) is written once and tests can script every
// figure and every failure. The records ask the family source at every call which path to take.
#include <cstdint>
#include <memory>
#include <string>

#include "system/memory_status.h"

// NT: CPU usage sampled from idle and system times, resources 100 %, no dial-up data.
// Win9x: the dynamic performance statistics and the 16-bit resource heaps. Linux follows the
// NT model.
enum class ProbeFamily { NT, Win9x };

class FamilySource {
 public:
  virtual ~FamilySource() = default;
  virtual ProbeFamily Family() = 0;
};

// Idle time summed over all processors and the system time, in the same units, so that
// ΔIdle ÷ ΔSystem × 100 ÷ processors is the idle share in percent.
struct CpuTimes {
  int64_t idleTime = 0;
  int64_t systemTime = 0;
};

class CpuTimesSource {
 public:
  virtual ~CpuTimesSource() = default;
  // Binds the system interface and reads the processor count. Raises on failure.
  virtual void Open() = 0;
  // Releases what Open bound; also called after a failed Open.
  virtual void Close() = 0;
  virtual int ProcessorCount() = 0;
  // One sample. Raises "Error" when the system refuses.
  virtual CpuTimes Sample() = 0;
};

class MemorySource {
 public:
  virtual ~MemorySource() = default;
  virtual SystemMemoryStatus Query() = 0;
};

// A registry object on the root that holds the dynamic performance statistics. Freeing it
// closes whatever key it has open.
class RegistryReader {
 public:
  virtual ~RegistryReader() = default;
  // Opens an existing key without creating it.
  virtual bool OpenKey(const std::string& key) = 0;
  virtual bool ValueExists(const std::string& name) = 0;
  // Reads binary data of at most `size` bytes and returns the number read; a missing value
  // reads nothing. Other data types and longer values raise ERegistryException.
  virtual int ReadBinaryData(const std::string& name, void* buffer, int size) = 0;
  virtual void CloseKey() = 0;
};

class DynDataSource {
 public:
  virtual ~DynDataSource() = default;
  virtual std::unique_ptr<RegistryReader> NewReader() = 0;
};

// The 16-bit kernel's module functions and the 32-bit loader, as FreeResourcePercent uses them.
class Kernel16Api {
 public:
  virtual ~Kernel16Api() = default;
  // Returns the 16-bit instance; below 32 means failure.
  virtual uint16_t LoadLibrary16(const char* name) = 0;
  virtual void FreeLibrary16(uint16_t instance) = 0;
  // Returns the 16:16 address, 0 when not found.
  virtual uint32_t GetProcAddress16(uint16_t instance, const char* name) = 0;
  virtual uintptr_t LoadLibrary32(const char* name) = 0;
  virtual void* GetProcAddress32(uintptr_t module, const char* name) = 0;
  virtual void FreeLibrary32(uintptr_t module) = 0;
  // Calls the 16-bit function at `target` through the thunk with one 16-bit argument.
  virtual uint16_t CallThunk(void* thunk, uint32_t target, uint16_t argument) = 0;
};

struct TProbeSources {
  std::shared_ptr<FamilySource> family;
  std::shared_ptr<CpuTimesSource> cpu;
  std::shared_ptr<MemorySource> memory;
  std::shared_ptr<DynDataSource> dynData;
  std::shared_ptr<Kernel16Api> kernel16;
};

// The sources of the platform the program runs on; a fresh set for every call.
TProbeSources DefaultProbeSources();
