#include "framework/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "framework/conversions.h"
#include "framework/exceptions.h"
#include "framework/ini_document.h"
#include "framework/text.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t kMaxValueBytes = 2047;

// ---- files ----

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Opens with the wide API on Windows so that non-ASCII paths work.
FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

bool ReadAll(FILE* file, std::string& content) {
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  return std::ferror(file) == 0;
}

// Pushes the written bytes to the disk before the rename makes them the settings file.
bool SyncToDisk(FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

// The file's content, or nothing when it cannot be read (a missing file reads as defaults).
std::optional<std::string> ReadFileContent(const fs::path& path) {
  FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  bool ok = ReadAll(file, content);
  std::fclose(file);
  if (!ok) return std::nullopt;
  return content;
}

std::string TempSuffix() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device device;
  uint32_t bits = device();
  std::string suffix = ".~";
  for (int i = 0; i < 8; ++i, bits >>= 4) suffix += kHex[bits & 0xF];
  return suffix + ".tmp";
}

// Removes the temporary files that writes of path cut short by a crash left beside it.
void RemoveLeftoverTemps(const fs::path& path) {
  const std::string prefix = (path.filename() += ".~").string();
  const size_t length = prefix.size() + 8 + 4;  // eight hex digits and ".tmp"
  std::error_code error;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == length && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Writes content to a new file beside path and renames it over path.
bool ReplaceFile(const fs::path& path, const std::string& content) {
  RemoveLeftoverTemps(path);
  fs::path temp = path;
  temp += TempSuffix();
  FILE* file = OpenFile(temp, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  ok = SyncToDisk(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) {
    fs::rename(temp, path, error);
    if (!error) return true;
  }
  fs::remove(temp, error);
  return false;
}
}  // namespace

std::optional<std::string> TIniFile::ReadValue(const std::string& section,
                                             const std::string& key) const {
  std::optional<std::string> content = ReadFileContent(PathOf(fileName_));
  if (!content) return std::nullopt;
  IniDocument::KeyPlace place = IniDocument(*content).Find(section, key);
  if (!place.entry) return std::nullopt;
  return place.value;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  if (std::optional<std::string> value = ReadValue(section, key))
    return TruncateAnsiBytes(*value, kMaxValueBytes);
  // Like the system's profile functions: the default loses its trailing blanks.
  std::string_view fallback(defaultValue);
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
    fallback.remove_suffix(1);
  return TruncateAnsiBytes(fallback, kMaxValueBytes);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t defaultValue) const {
  std::optional<std::string> value = ReadValue(section, key);
  if (!value) return defaultValue;
  return StrToInt(TruncateAnsiBytes(*value, kMaxValueBytes));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const fs::path path = PathOf(fileName_);
  auto fail = [this] { throw EIniFileException(fileName_ + " に書き込めません"); };
  // Opening for update both reads the old lines and proves the file may be written: a
  // read-only file must refuse the write even where the folder would allow the rename.
  std::string content;
  FILE* file = OpenFile(path, "r+b");
  if (file != nullptr) {
    bool ok = ReadAll(file, content);
    std::fclose(file);
    if (!ok) fail();
  } else if (errno != ENOENT) {
    fail();
  }
  std::optional<std::string> written = IniDocument(content).WithKey(section, key, value);
  if (!written) {
    throw EIniFileException(fileName_ + " に書き込めません: 「" + section + "/" + key + "=" + value +
                            "」にはこのファイルの文字コードで表せない文字があります");
  }
  if (!ReplaceFile(path, *written)) fail();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string SettingsPathFor(const std::string& exePath) {
  size_t separator = exePath.find_last_of("\\:/");
  size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = exePath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return exePath + ".ini";
  return exePath.substr(0, dot) + ".ini";
}
