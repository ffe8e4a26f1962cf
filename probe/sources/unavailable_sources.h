#pragma once
// Sources for what a platform does not have: no dynamic statistics root (nothing opens) and
// no 16-bit kernel (loading the user module fails).
#include <memory>

#include "probe/sources/sources.h"

class NoDynDataSource : public DynDataSource {
 public:
  std::unique_ptr<RegistryReader> NewReader() override { return std::make_unique<Reader>(); }

 private:
  class Reader : public RegistryReader {
   public:
    bool OpenKey(const std::string&) override { return false; }
    bool ValueExists(const std::string&) override { return false; }
    int ReadBinaryData(const std::string&, void*, int) override { return 0; }
    void CloseKey() override {}
  };
};

class NoKernel16Api : public Kernel16Api {
 public:
  uint16_t LoadLibrary16(const char*) override { return 0; }
  void FreeLibrary16(uint16_t) override {}
  uint32_t GetProcAddress16(uint16_t, const char*) override { return 0; }
  uintptr_t LoadLibrary32(const char*) override { return 0; }
  void* GetProcAddress32(uintptr_t, const char*) override { return nullptr; }
  void FreeLibrary32(uintptr_t) override {}
  uint16_t CallThunk(void*, uint32_t, uint16_t) override { return 0; }
};

// The NT model, for platforms of neither Windows family.
class FixedFamilySource : public FamilySource {
 public:
  explicit FixedFamilySource(ProbeFamily family) : family_(family) {}
  ProbeFamily Family() override { return family_; }

 private:
  ProbeFamily family_;
};
