// The user's start-up entries: values of HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
#include <shlobj.h>

#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// A command line longer than this is not one we wrote: it reads as someone else's entry.
constexpr DWORD kLongestCommandBytes = 4096;

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  // For an API to fill while the key is still empty: a key already held would be overwritten
  // without being closed.
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
}  // namespace

// Nothing means the entry is absent or unreadable; an empty string can also mean that a value
// exists but is not text or is too long. REG_EXPAND_SZ text comes back with its variables
// unexpanded.
std::optional<std::string> Win32Backend::StartupEntry(const std::string& name) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, bytes = 0;
  const std::wstring valueName = Widen(name);
  // Without a buffer this asks only for the type and the size in bytes.
  if (RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes > kLongestCommandBytes) return std::string();
  // One character more than stored, so a value of 10 bytes gets room for 6 characters. If the
  // value has outgrown that by the second query, the query fails and the entry reads as absent.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcsnlen(text.c_str(), text.size()));  // the stored value may lack its end mark
  return Narrow(text);
}

// Creates the Run key if it is missing and replaces a value of the same name.
bool Win32Backend::SetStartupEntry(const std::string& name, const std::string& command) {
  RegistryKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Out(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring text = Widen(command);
  // The size is in bytes and counts the end mark: "abc" is stored as 8. StartupEntry reads back at
  // most 2047 characters, which with the mark make 4096 bytes.
  return RegSetValueExW(key.Get(), Widen(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// True means the entry is not there afterwards, so a missing key or value counts as success.
bool Win32Backend::RemoveStartupEntry(const std::string& name) {
  RegistryKey key;
  const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, key.Out());
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  const LONG removed = RegDeleteValueW(key.Get(), Widen(name).c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

// The roaming application data folder, or "" when the shell cannot give it.
std::string Win32Backend::UserDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return Narrow(path);
}
