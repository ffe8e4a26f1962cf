// The user's start-up entries as a map a test reads and can make refuse changes.
#include "headless/headless_backend.h"

std::optional<std::string> HeadlessBackend::StartupEntry(const std::string& name) {
  auto it = startupEntries.find(name);
  if (it == startupEntries.end()) return std::nullopt;
  return it->second;
}

bool HeadlessBackend::SetStartupEntry(const std::string& name, const std::string& command) {
  if (refuseStartupChanges_) return false;
  startupEntries[name] = command;
  return true;
}

bool HeadlessBackend::RemoveStartupEntry(const std::string& name) {
  if (refuseStartupChanges_) return false;
  startupEntries.erase(name);
  return true;
}
