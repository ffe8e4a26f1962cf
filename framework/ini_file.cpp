#include "framework/ini_file.h"
#include "texts/texts.h"

#include <algorithm>
#include <atomic>
#include <memory>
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

SettingsFiles& FilesOr(SettingsFiles* files) { return files != nullptr ? *files : SystemSettingsFiles(); }

// ---- temporary files ----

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
void RemoveLeftoverTemps(SettingsFiles& files, const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? "." : path.substr(0, separator);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  for (const std::string& file : files.NamesIn(folder)) {
    if (IsTempOf(file, name)) files.Remove(folder + "/" + file);
  }
}

// Writes content to a new file beside path and renames it over path.
bool ReplaceWhole(SettingsFiles& files, const std::string& path, const std::string& content) {
  RemoveLeftoverTemps(files, path);
  const std::string temp = path + TempSuffix();
  if (files.WriteNew(temp, content) && files.RenameOver(temp, path)) return true;
  files.Remove(temp);
  return false;
}

// ---- the kept copy of a write in place ----
// The content before the write, the content the write is to leave, and a last line that gives
// both sizes and hashes: "\r\n; Velmora kept copy " and four fields of 16 hex digits.

constexpr std::string_view kRecordTag = "\r\n; Velmora kept copy ";
constexpr size_t kRecordSize = kRecordTag.size() + 4 * 17 + 1;  // each field with a blank or the "\r", then "\n"

uint64_t HashOf(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash;
}

void AppendHex(std::string& out, uint64_t value, char after) {
  for (int shift = 60; shift >= 0; shift -= 4) out += "0123456789abcdef"[(value >> shift) & 0xf];
  out += after;
}

std::optional<uint64_t> HexAt(std::string_view text, size_t at) {
  uint64_t value = 0;
  for (size_t i = at; i < at + 16; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

struct KeptRecord {
  std::string before, after;
};

// The record of a kept copy, or nothing when it has none or a damaged one (a copy kept by an
// older version of the program holds only the content before).
std::optional<KeptRecord> ReadKeptRecord(std::string_view kept) {
  if (kept.size() < kRecordSize) return std::nullopt;
  const std::string_view record = kept.substr(kept.size() - kRecordSize);
  if (record.substr(0, kRecordTag.size()) != kRecordTag || record.substr(kRecordSize - 2) != "\r\n")
    return std::nullopt;
  uint64_t fields[4];
  for (size_t i = 0; i < 4; ++i) {
    const std::optional<uint64_t> field = HexAt(record, kRecordTag.size() + 17 * i);
    if (!field) return std::nullopt;
    fields[i] = *field;
  }
  const size_t contents = kept.size() - kRecordSize;
  if (fields[0] > contents || fields[2] != contents - fields[0]) return std::nullopt;
  const std::string_view before = kept.substr(0, fields[0]), after = kept.substr(fields[0], fields[2]);
  if (HashOf(before) != fields[1] || HashOf(after) != fields[3]) return std::nullopt;
  return KeptRecord{std::string(before), std::string(after)};
}

// Whether the file is what a write of `after` over `before` cut short can leave: at every
// offset a byte of one of them (or a zero of a block the disk had not yet written), and no
// longer than the longer one. A file edited since holds lines at other places.
bool IsCutShortWrite(std::string_view file, std::string_view before, std::string_view after) {
  if (file.size() > std::max(before.size(), after.size())) return false;
  for (size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (c != '\0' && !(i < after.size() && after[i] == c) && !(i < before.size() && before[i] == c)) return false;
  }
  return true;
}

enum class KeptVerdict {
  kDiscard,     // the write finished, never began, or the file was changed since: keep the file
  kUndo,        // the write was cut short: the content before goes back
  kCannotTell,  // no record to tell by: leave both alone
};

KeptVerdict Judge(const std::optional<std::string>& file, const std::string& kept, KeptRecord& record) {
  if (kept.empty()) return KeptVerdict::kDiscard;  // nothing was kept to put back
  std::optional<KeptRecord> read = ReadKeptRecord(kept);
  if (!read) return file && *file == kept ? KeptVerdict::kDiscard : KeptVerdict::kCannotTell;
  record = std::move(*read);
  if (!file || *file == record.after || *file == record.before) return KeptVerdict::kDiscard;
  return IsCutShortWrite(*file, record.before, record.after) ? KeptVerdict::kUndo : KeptVerdict::kDiscard;
}

// The file's content, or nothing when it is missing; false when it cannot be read.
bool ReadOptional(SettingsFiles& files, const std::string& path, std::optional<std::string>& content) {
  std::string read;
  const ReadOutcome outcome = files.Read(path, read);
  if (outcome == ReadOutcome::kFailed) return false;
  if (outcome == ReadOutcome::kRead) content = std::move(read);
  else content.reset();
  return true;
}

// Under the writers' lock: settles a kept copy. True when none is left.
bool PutBack(SettingsFiles& files, const std::string& path) {
  const std::string keptPath = KeptCopyOf(path);
  std::string kept;
  const ReadOutcome keptRead = files.Read(keptPath, kept);
  if (keptRead == ReadOutcome::kMissing) return true;
  std::optional<std::string> file;
  if (keptRead == ReadOutcome::kFailed || !ReadOptional(files, path, file)) return false;
  KeptRecord record;
  switch (Judge(file, kept, record)) {
    case KeptVerdict::kDiscard:
      return files.Remove(keptPath);
    case KeptVerdict::kUndo:
      return files.Overwrite(path, record.before) && files.Remove(keptPath);
    case KeptVerdict::kCannotTell:
      break;
  }
  return false;
}

// The file as a reader should see it: where a write cut short could not be undone yet, the
// content before it.
std::optional<std::string> SettledContent(SettingsFiles& files, const std::string& path) {
  const std::unique_ptr<FileLock> lock = files.Lock(path, false);  // without it, read all the same
  std::optional<std::string> file;
  if (!ReadOptional(files, path, file) || !file) return std::nullopt;  // a missing file reads as defaults
  std::string kept;
  if (files.Read(KeptCopyOf(path), kept) != ReadOutcome::kRead) return file;
  KeptRecord record;
  if (Judge(file, kept, record) == KeptVerdict::kUndo) return record.before;
  return file;
}

// Writes the file in place, so that every name shows the new settings and the file keeps
// being what it is. What it holds and what it is to hold are kept beside it first: a write cut
// short is settled from them at the next start or write, a refused one at once.
bool WriteInPlace(SettingsFiles& files, const std::string& path, const std::string& before,
                  const std::string& after) {
  const std::string kept = KeptCopyOf(path);
  if (!ReplaceWhole(files, kept, KeptCopyContent(before, after))) return false;
  if (files.Overwrite(path, after)) {
    // A copy that cannot go now records a finished write: the next one removes it.
    files.Remove(kept);
    return true;
  }
  if (files.Overwrite(path, before)) files.Remove(kept);
  return false;
}
}  // namespace

std::string KeptCopyOf(const std::string& path) { return path + ".~kept"; }

std::string KeptCopyContent(const std::string& before, const std::string& after) {
  std::string record = before + after;
  record += kRecordTag;
  AppendHex(record, before.size(), ' ');
  AppendHex(record, HashOf(before), ' ');
  AppendHex(record, after.size(), ' ');
  AppendHex(record, HashOf(after), '\r');
  record += '\n';
  return record;
}

bool RestoreCutShortWrite(const std::string& path, SettingsFiles* files) {
  SettingsFiles& f = FilesOr(files);
  const std::unique_ptr<FileLock> lock = f.Lock(path, true);
  return lock != nullptr && PutBack(f, path);
}

std::optional<std::string> TIniFile::ReadValue(const std::string& section,
                                             const std::string& key) const {
  std::optional<std::string> content = SettledContent(FilesOr(files_), fileName_);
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
  SettingsFiles& files = FilesOr(files_);
  auto fail = [this] { throw EIniFileException(Text(TextId::CannotWrite, {fileName_})); };
  // One writer at a time, across processes, from the put-back to the last step: a later start
  // must not settle a kept copy while this write still needs it.
  const std::unique_ptr<FileLock> lock = files.Lock(path, true);
  if (!lock) fail();
  // A copy that could not be settled is the only whole content there may be: nothing may
  // overwrite the file, or the copy, before it is.
  if (!PutBack(files, path)) {
    throw EIniFileException(Text(TextId::CannotWriteKeptCopy, {fileName_, KeptCopyOf(path)}));
  }
  const FileShape shape = files.Shape(path);
  if (shape == FileShape::kOther) fail();
  std::string content;
  // A read-only file must refuse the write even where the folder would allow the rename.
  if (shape != FileShape::kMissing &&
      (files.OpenForUpdate(path) != ReadOutcome::kRead || files.Read(path, content) != ReadOutcome::kRead))
    fail();
  const std::string before = content;
  for (const Entry& e : entries) {
    std::optional<std::string> written = IniDocument(content).WithKey(e.section, e.key, e.value);
    if (!written) {
      throw EIniFileException(Text(TextId::CannotWriteCharacters, {fileName_, e.section, e.key, e.value}));
    }
    content = std::move(*written);
  }
  bool written;
  if (shape == FileShape::kInPlace) {
    written = WriteInPlace(files, path, before, content);
  } else {
    // A plain file that another program holds open without delete sharing refuses the rename
    // over it but opens in place.
    written = ReplaceWhole(files, path, content) ||
              (shape == FileShape::kPlain && WriteInPlace(files, path, before, content));
  }
  if (!written) fail();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool CanWriteIniFile(const std::string& path, SettingsFiles* filesOrNull) {
  SettingsFiles& files = FilesOr(filesOrNull);
  if (files.OpenForUpdate(path) == ReadOutcome::kFailed) return false;
  const std::string probe = path + TempSuffix();
  if (!files.WriteNew(probe, "")) return false;
  files.Remove(probe);
  return true;
}

bool CopyIniFile(const std::string& from, const std::string& to, SettingsFiles* filesOrNull) {
  SettingsFiles& files = FilesOr(filesOrNull);
  std::string content;
  if (files.Read(from, content) != ReadOutcome::kRead) return false;
  const std::unique_ptr<FileLock> lock = files.Lock(to, true);
  return lock != nullptr && ReplaceWhole(files, to, content);
}

std::string SettingsPathFor(const std::string& exePath) {
  size_t separator = exePath.find_last_of("\\:/");
  size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = exePath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return exePath + ".ini";
  return exePath.substr(0, dot) + ".ini";
}
