/*
 * Tells NT from Win9x: a 64-bit build answers NT outright, a 32-bit one asks the system's version
 * and falls back to NT when that call fails.
 */
#include <windows.h>

#include "probe/sources/windows_sources.h"

namespace {
class VersionFamilySource : public FamilySource {
 public:
  ProbeFamily Family() override {
#ifdef _WIN64
    return ProbeFamily::NT;
#else
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return ProbeFamily::NT;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT ? ProbeFamily::NT : ProbeFamily::Win9x;
#endif
  }
};
}  // namespace

std::shared_ptr<FamilySource> NewWindowsFamilySource() {
  return std::make_shared<VersionFamilySource>();
}
