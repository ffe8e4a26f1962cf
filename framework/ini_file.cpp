#include "framework/ini_file.h"
#include "texts/texts.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/conversions.h"
#include "framework/exceptions.h"
#include "framework/ini_document.h"
#include "framework/text.h"
#include "system/files.h"

namespace {
constexpr size_t kMaxValueBytes = 2047;

// ---- files ----

bool ReadAll(FILE* file, std::string& content) {
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  return std::ferror(file) == 0;
}

// The file's content, or nothing when it cannot be read (a missing file reads as defaults).
std::optional<std::string> ReadFileContent(const std::string& path) {
  FILE* file = OpenFileUtf8(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  bool ok = ReadAll(file, content);
  std::fclose(file);
  if (!ok) return std::nullopt;
  return content;
}

// Unique among the writers of one folder: the process and a count of its writes.
std::string TempSuffix() {
  static std::atomic<uint32_t> writes{0};
  return ".~" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++writes) + ".tmp";
}

// A temporary file of a write of `name` (name + ".~" + hex digits and dashes + ".tmp").
bool IsTempOf(const std::string& candidate, const std::string& name) {
  const std::string prefix = name + ".~";
  constexpr std::string_view kTail = ".tmp";
  if (candidate.size() <= prefix.size() + kTail.size() || candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - kTail.size(), kTail.size(), kTail) != 0)
    return false;
  for (size_t i = prefix.size(); i < candidate.size() - kTail.size(); ++i) {
    const char c = candidate[i];
    if (!(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Removes the temporary files that writes of path cut short by a crash left beside it.
void RemoveLeftoverTemps(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? "." : path.substr(0, separator);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  for (const std::string& file : FileNamesIn(folder)) {
    if (IsTempOf(file, name)) RemoveFileUtf8(folder + "/" + file);
  }
}

// Writes content to a new file beside path and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& content) {
  RemoveLeftoverTemps(path);
  const std::string temp = path + TempSuffix();
  FILE* file = OpenFileUtf8(temp, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  ok = FlushToDisk(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok && RenameOver(temp, path)) return true;
  RemoveFileUtf8(temp);
  return false;
}

// Writes content into the file itself (the same file under every name it has), flushed.
bool OverwriteFile(const std::string& path, const std::string& content) {
  FILE* file = OpenFileUtf8(path, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  ok = FlushToDisk(file) && ok;
  return std::fclose(file) == 0 && ok;
}

// The copy of the file's content kept while it is written in place.
std::string KeptCopyOf(const std::string& path) { return path + ".~kept"; }

// A file with more than one name (a package manager's persist link beside the exe) is written
// in place, since a rename would leave the other name with the old settings. The content as it
// was is kept beside it first: a write cut short is undone from it at the next start, and a
// refused one at once.
bool WriteInPlace(const std::string& path, const std::string& before, const std::string& content) {
  const std::string kept = KeptCopyOf(path);
  if (!ReplaceFile(kept, before)) return false;
  if (OverwriteFile(path, content)) {
    RemoveFileUtf8(kept);
    return true;
  }
  if (OverwriteFile(path, before)) RemoveFileUtf8(kept);
  return false;
}
}  // namespace

void RestoreCutShortWrite(const std::string& path) {
  const std::string kept = KeptCopyOf(path);
  std::optional<std::string> before = ReadFileContent(kept);
  if (!before) return;
  if (OverwriteFile(path, *before)) RemoveFileUtf8(kept);
}

std::optional<std::string> TIniFile::ReadValue(const std::string& section,
                                             const std::string& key) const {
  std::optional<std::string> content = ReadFileContent(fileName_);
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
  WriteEntries({{section, key, value}});
}

void TIniFile::WriteEntries(const std::vector<Entry>& entries) {
  const std::string& path = fileName_;
  auto fail = [this] { throw EIniFileException(Text(TextId::CannotWrite, {fileName_})); };
  // Opening for update both reads the old lines and proves the file may be written: a
  // read-only file must refuse the write even where the folder would allow the rename.
  RestoreCutShortWrite(path);
  std::string content;
  FILE* file = OpenFileUtf8(path, "r+b");
  const bool exists = file != nullptr;
  if (exists) {
    bool ok = ReadAll(file, content);
    std::fclose(file);
    if (!ok) fail();
  } else if (errno != ENOENT) {
    fail();
  }
  const std::string before = content;
  for (const Entry& e : entries) {
    std::optional<std::string> written = IniDocument(content).WithKey(e.section, e.key, e.value);
    if (!written) {
      throw EIniFileException(Text(TextId::CannotWriteCharacters, {fileName_, e.section, e.key, e.value}));
    }
    content = std::move(*written);
  }
  const bool written = exists && LinkCountUtf8(path) > 1 ? WriteInPlace(path, before, content)
                                                                  : ReplaceFile(path, content);
  if (!written) fail();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool CanWriteIniFile(const std::string& path) {
  if (FILE* file = OpenFileUtf8(path, "r+b")) {
    std::fclose(file);
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string probe = path + TempSuffix();
  FILE* file = OpenFileUtf8(probe, "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  RemoveFileUtf8(probe);
  return true;
}

bool CopyIniFile(const std::string& from, const std::string& to) {
  std::optional<std::string> content = ReadFileContent(from);
  return content && ReplaceFile(to, *content);
}

std::string SettingsPathFor(const std::string& exePath) {
  size_t separator = exePath.find_last_of("\\:/");
  size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = exePath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return exePath + ".ini";
  return exePath.substr(0, dot) + ".ini";
}
