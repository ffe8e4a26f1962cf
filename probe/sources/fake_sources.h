#pragma once
// Scripted sources for tests: every figure and every failure is set by the test, and each
// fake can note its calls in a shared log so that a test sees the order across sources.
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "probe/sources/registry_error.h"
#include "probe/sources/sources.h"

using ProbeLog = std::vector<std::string>;

class FakeFamily : public FamilySource {
 public:
  explicit FakeFamily(ProbeFamily family = ProbeFamily::NT) : family(family) {}
  ProbeFamily Family() override {
    ++calls;
    if (log) log->push_back("family");
    return family;
  }
  ProbeFamily family;
  ProbeLog* log = nullptr;
  int calls = 0;
};

class FakeCpuTimes : public CpuTimesSource {
 public:
  void Open() override {
    ++opens;
    if (log) log->push_back("cpu open");
    if (!openError.empty()) throw Exception(openError);
  }
  void Close() override { ++closes; }
  int ProcessorCount() override { return processors; }
  // Hands out the queued samples, then those of `next`; with neither the query fails.
  CpuTimes Sample() override {
    ++sampleCalls;
    if (log) log->push_back("cpu sample");
    if (onSample) onSample();
    if (!samples.empty()) {
      CpuTimes sample = samples.front();
      samples.pop_front();
      return sample;
    }
    if (next) return next();
    throw Exception("Error");
  }

  std::deque<CpuTimes> samples;
  std::function<CpuTimes()> next;
  int processors = 1;
  std::string openError;
  std::function<void()> onSample;
  ProbeLog* log = nullptr;
  int opens = 0, closes = 0, sampleCalls = 0;
};

class FakeMemory : public MemorySource {
 public:
  SystemMemoryStatus Query() override {
    ++queries;
    if (log) log->push_back("memory");
    if (onQuery) onQuery();
    return status;
  }
  SystemMemoryStatus status;
  std::function<void()> onQuery;
  ProbeLog* log = nullptr;
  int queries = 0;
};

// Keys of values; a value is binary data unless `binary` is false.
class FakeDynData : public DynDataSource {
 public:
  struct Value {
    std::vector<unsigned char> data;
    bool binary = true;
  };
  using Key = std::map<std::string, Value>;

  static Value Int32(int32_t v) {
    Value value;
    value.data.resize(4);
    std::memcpy(value.data.data(), &v, 4);
    return value;
  }

  std::unique_ptr<RegistryReader> NewReader() override {
    ++readersCreated;
    return std::make_unique<Reader>(*this);
  }

  std::map<std::string, Key> keys;
  ProbeLog* log = nullptr;
  int readersCreated = 0, readersFreed = 0, reads = 0;

 private:
  class Reader : public RegistryReader {
   public:
    explicit Reader(FakeDynData& data) : data_(data) {}
    ~Reader() override {
      ++data_.readersFreed;
      Note("free");
    }
    bool OpenKey(const std::string& key) override {
      Note("open " + key);
      auto it = data_.keys.find(key);
      key_ = it == data_.keys.end() ? nullptr : &it->second;
      return key_ != nullptr;
    }
    bool ValueExists(const std::string& name) override {
      return key_ && key_->count(name) != 0;
    }
    int ReadBinaryData(const std::string& name, void* buffer, int size) override {
      ++data_.reads;
      Note("read " + name);
      if (!key_) return 0;
      auto it = key_->find(name);
      if (it == key_->end()) return 0;
      const Value& value = it->second;
      if (!value.binary || static_cast<int>(value.data.size()) > size)
        throw RegistryReadError(name);
      std::memcpy(buffer, value.data.data(), value.data.size());
      return static_cast<int>(value.data.size());
    }
    void CloseKey() override {
      Note("close");
      key_ = nullptr;
    }

   private:
    void Note(const std::string& what) {
      if (data_.log) data_.log->push_back("dyn " + what);
    }
    FakeDynData& data_;
    Key* key_ = nullptr;
  };
};

// The 16-bit kernel as FreeResourcePercent sees it. Set a handle or address to 0 (the user
// instance below 32) to make that step fail; onLoad16 runs at the start of every cycle with
// its number (1, 2, …) and may change the script.
class FakeKernel16 : public Kernel16Api {
 public:
  uint16_t LoadLibrary16(const char* name) override {
    ++cycles;
    if (onLoad16) onLoad16(cycles);
    Note(std::string("LoadLibrary16 ") + name);
    return userInstance;
  }
  void FreeLibrary16(uint16_t instance) override {
    Note("FreeLibrary16 " + std::to_string(instance));
  }
  uint32_t GetProcAddress16(uint16_t instance, const char* name) override {
    Note("GetProcAddress16 " + std::to_string(instance) + " " + name);
    return function;
  }
  uintptr_t LoadLibrary32(const char* name) override {
    Note(std::string("LoadLibrary32 ") + name);
    return kernel32;
  }
  void* GetProcAddress32(uintptr_t module, const char* name) override {
    Note("GetProcAddress32 " + std::to_string(module) + " " + name);
    return thunk;
  }
  void FreeLibrary32(uintptr_t module) override { Note("FreeLibrary32 " + std::to_string(module)); }
  uint16_t CallThunk(void* thunkAddress, uint32_t target, uint16_t argument) override {
    Note("CallThunk " + std::to_string(target) + " " + std::to_string(argument) +
         (thunkAddress == thunk ? "" : " (wrong thunk)"));
    return argument < 3 ? results[argument] : 0;
  }

  uint16_t userInstance = 0x1237;
  uint32_t function = 0x01170042;
  uintptr_t kernel32 = 0x7b800000;
  void* thunk = reinterpret_cast<void*>(uintptr_t{0x7b812340});
  uint16_t results[3] = {61, 72, 83};
  std::function<void(int cycle)> onLoad16;
  ProbeLog log;
  int cycles = 0;

 private:
  void Note(const std::string& what) { log.push_back(what); }
};

// A full set of fakes, kept by the test and handed to the probe.
struct FakeProbeSources {
  std::shared_ptr<FakeFamily> family = std::make_shared<FakeFamily>();
  std::shared_ptr<FakeCpuTimes> cpu = std::make_shared<FakeCpuTimes>();
  std::shared_ptr<FakeMemory> memory = std::make_shared<FakeMemory>();
  std::shared_ptr<FakeDynData> dynData = std::make_shared<FakeDynData>();
  std::shared_ptr<FakeKernel16> kernel16 = std::make_shared<FakeKernel16>();

  TProbeSources Sources() const { return {family, cpu, memory, dynData, kernel16}; }
};
