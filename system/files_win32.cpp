#include <windows.h>

#include <algorithm>

#include "system/files.h"

namespace {
std::wstring WidePath(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8Of(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// An existing file opened as it is (OPEN_EXISTING): unlike CREATE_ALWAYS this takes hidden and
// system files, and it keeps every name, link and attribute the file has.
HANDLE OpenExisting(const std::string& path, DWORD access) {
  return CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool WriteAll(HANDLE file, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

bool FileInformation(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
  // Asking needs no right to the file's data: the share flags let any writer keep it open.
  const HANDLE file = OpenExisting(path, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  return ok;
}

// A named mutex per settings path, within the user's session (one copy of the program runs
// per session; a later start writes the same path). The system lets go of it when its owner
// dies, and the next owner then finds what a write cut short left behind.
class PathMutex : public FileLock {
 public:
  explicit PathMutex(HANDLE mutex) : mutex_(mutex) {}
  ~PathMutex() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};

std::wstring MutexNameFor(const std::string& path) {
  const std::wstring wide = WidePath(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(n < full.size() ? n : 0);
  if (full.empty()) full = wide;
  // Windows' paths ignore case; a mutex name may not hold a backslash.
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : full) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c == L'/') c = L'\\';
    hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ull;
  }
  std::wstring name = L"Local\\Velmora-settings-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xf];
  return name;
}

class Win32SettingsFiles : public SettingsFiles {
 public:
  ReadOutcome Read(const std::string& path, std::string& content) override {
    content.clear();
    const HANDLE file = OpenExisting(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) return IsMissing(GetLastError()) ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    char buffer[4096];
    DWORD n = 0;
    bool ok;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr) != 0) && n > 0) content.append(buffer, n);
    CloseHandle(file);
    return ok ? ReadOutcome::kRead : ReadOutcome::kFailed;
  }

  ReadOutcome OpenForUpdate(const std::string& path) override {
    const HANDLE file = OpenExisting(path, GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE) return IsMissing(GetLastError()) ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    CloseHandle(file);
    return ReadOutcome::kRead;
  }

  FileShape Shape(const std::string& path) override {
    // The attributes of the name itself: a symbolic link is not followed here.
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(GetLastError()) ? FileShape::kMissing : FileShape::kOther;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileShape::kOther;
    BY_HANDLE_FILE_INFORMATION target{};  // through a link, the file it names
    if (!FileInformation(path, target) || (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return FileShape::kOther;
    const DWORD keep = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & keep) || target.nNumberOfLinks > 1 ? FileShape::kInPlace : FileShape::kPlain;
  }

  bool WriteNew(const std::string& path, const std::string& content) override {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(file, content);
    ok = FlushFileBuffers(file) != 0 && ok;
    return CloseHandle(file) != 0 && ok;
  }

  bool RenameOver(const std::string& from, const std::string& to) override {
    // The C library's rename refuses an existing target on Windows.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  bool Remove(const std::string& path) override {
    return DeleteFileW(WidePath(path).c_str()) != 0 || IsMissing(GetLastError());
  }

  bool Overwrite(const std::string& path, const std::string& content) override {
    const HANDLE file = OpenExisting(path, GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(file, content) && SetEndOfFile(file) != 0;
    ok = FlushFileBuffers(file) != 0 && ok;
    return CloseHandle(file) != 0 && ok;
  }

  std::vector<std::string> NamesIn(const std::string& folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WidePath(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(Utf8Of(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  std::unique_ptr<FileLock> Lock(const std::string& path, bool) override {
    // Readers take it too, one at a time: a read is short, and a mutex is what the system
    // lets go of when a holder is killed.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexNameFor(path).c_str());
    if (mutex == nullptr) return nullptr;
    const DWORD waited = WaitForSingleObject(mutex, 5000);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return std::make_unique<PathMutex>(mutex);
    CloseHandle(mutex);
    return nullptr;
  }
};
}  // namespace

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

bool MakeFolderUtf8(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFileUtf8(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint32_t LinkCountUtf8(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION information{};
  return FileInformation(path, information) ? information.nNumberOfLinks : 0;
}

SettingsFiles& SystemSettingsFiles() {
  static Win32SettingsFiles files;
  return files;
}
