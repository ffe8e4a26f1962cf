/*
 * Reads binary values under Win9x's HKEY_DYN_DATA. The source asks the family anew for each reader
 * it makes; a reader then holds at most one open key, which OpenKey replaces and CloseKey or the
 * destructor releases. With no key open, values neither exist nor yield data.
 */
#include <windows.h>

#include "probe/sources/registry_error.h"
#include "probe/sources/windows_sources.h"

namespace {
// On the NT family HKEY_DYN_DATA does not exist, but Wine answers an empty "PerfStats\StatData"
// there; asking the family keeps NT's "nothing opens" on both.
class DynDataReader : public RegistryReader {
 public:
  explicit DynDataReader(bool rootExists) : rootExists_(rootExists) {}
  ~DynDataReader() override { CloseKey(); }

  bool OpenKey(const std::string& key) override {
    CloseKey();
    if (!rootExists_) return false;
    return RegOpenKeyExA(HKEY_DYN_DATA, key.c_str(), 0, KEY_READ, &key_) == ERROR_SUCCESS;
  }

  bool ValueExists(const std::string& name) override {
    return key_ && RegQueryValueExA(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
  }

  // A value that cannot be queried gives 0, while one of another type, one longer than `size` or a
  // failed read throws. The first query asks only for type and length, so the buffer stays
  // untouched until both are accepted.
  int ReadBinaryData(const std::string& name, void* buffer, int size) override {
    if (!key_) return 0;
    DWORD type = 0, length = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &length) != ERROR_SUCCESS)
      return 0;
    if (type != REG_BINARY || length > static_cast<DWORD>(size)) throw RegistryReadError(name);
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer),
                         &length) != ERROR_SUCCESS)
      throw RegistryReadError(name);
    return static_cast<int>(length);
  }

  // Nulling the handle makes a second call harmless, as when the destructor follows an explicit
  // close.
  void CloseKey() override {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  bool rootExists_;
  HKEY key_ = nullptr;
};

class DynDataRegistry : public DynDataSource {
 public:
  explicit DynDataRegistry(std::shared_ptr<FamilySource> family) : family_(std::move(family)) {}
  std::unique_ptr<RegistryReader> NewReader() override {
    return std::make_unique<DynDataReader>(family_->Family() == ProbeFamily::Win9x);
  }

 private:
  std::shared_ptr<FamilySource> family_;
};
}  // namespace

std::shared_ptr<DynDataSource> NewDynDataSource(std::shared_ptr<FamilySource> family) {
  return std::make_shared<DynDataRegistry>(std::move(family));
}
