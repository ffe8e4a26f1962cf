#include "framework/ini_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/conversions.h"
#include "framework/exceptions.h"
#include "framework/text.h"
#include "system/files.h"

namespace {
constexpr size_t kMaxValueBytes = 2047;
constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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

// ---- lines ----

struct Line {
  size_t begin;  // first byte of the text
  size_t end;    // end of the text, before "\r\n" or "\n"
  size_t next;   // first byte of the next line
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  size_t pos = content.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
  while (pos < content.size()) {
    size_t newline = content.find('\n', pos);
    size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
    size_t end = newline == std::string_view::npos ? content.size() : newline;
    if (end > pos && content[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

enum class LineKind { kOther, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key
  std::string_view value;  // value of an entry, blanks and enclosing quotes removed
};

ParsedLine ParseLine(std::string_view text) {
  ParsedLine parsed;
  text = Trim(text);
  if (text.empty() || text.front() == ';') return parsed;
  if (text.front() == '[') {
    size_t close = text.find(']');
    parsed.kind = LineKind::kSection;
    parsed.name = Trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
    return parsed;
  }
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = LineKind::kEntry;
  parsed.name = Trim(text.substr(0, equals));
  std::string_view value = Trim(text.substr(equals + 1));
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    value = value.substr(1, value.size() - 2);
  parsed.value = value;
  return parsed;
}

// Where a key lives in the file, as far as reads and writes need to know.
struct KeyPlace {
  std::optional<size_t> entry;        // line of the first entry of the key in the section
  std::optional<size_t> sectionTail;  // last non-blank line of the section's first occurrence
  std::string_view value;             // the entry's value
};

KeyPlace FindKey(std::string_view content, const std::vector<Line>& lines,
                 const std::string& section, const std::string& key) {
  KeyPlace place;
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
    ParsedLine parsed = ParseLine(text);
    if (parsed.kind == LineKind::kSection) {
      inSection = SameTextAscii(parsed.name, section);
      inFirstSection = inSection && !place.sectionTail;
      if (inFirstSection) place.sectionTail = i;
      continue;
    }
    if (inFirstSection && !Trim(text).empty()) place.sectionTail = i;
    if (inSection && parsed.kind == LineKind::kEntry && !place.entry &&
        SameTextAscii(parsed.name, key)) {
      place.entry = i;
      place.value = parsed.value;
    }
  }
  return place;
}

// The content with the key set to value; every other line stays as it was.
std::string WithKey(const std::string& content, const std::string& section,
                    const std::string& key, const std::string& value) {
  std::vector<Line> lines = SplitLines(content);
  KeyPlace place = FindKey(content, lines, section, key);
  std::string entry = key + "=" + value;
  if (place.entry) {
    const Line& line = lines[*place.entry];
    return content.substr(0, line.begin) + entry + content.substr(line.end);
  }
  if (place.sectionTail) {
    const Line& line = lines[*place.sectionTail];
    bool terminated = line.next > line.end && content[line.next - 1] == '\n';
    std::string inserted = terminated ? "" : std::string(kNewLine);
    inserted += entry;
    inserted += kNewLine;
    return content.substr(0, line.next) + inserted + content.substr(line.next);
  }
  std::string result = content;
  if (!result.empty() && result.back() != '\n') result += kNewLine;
  result += "[" + section + "]";
  result += kNewLine;
  result += entry;
  result += kNewLine;
  return result;
}

// Unique among the writers of one folder: the process and a count of its writes.
std::string TempSuffix() {
  static std::atomic<uint32_t> writes{0};
  return ".~" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++writes) + ".tmp";
}

// Writes content to a new file beside path and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& content) {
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
}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  std::optional<std::string> content = ReadFileContent(fileName_);
  if (content) {
    KeyPlace place = FindKey(*content, SplitLines(*content), section, key);
    if (place.entry) return TruncateAnsiBytes(place.value, kMaxValueBytes);
  }
  // Like the system's profile functions: the default loses its trailing blanks.
  std::string_view fallback(defaultValue);
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
    fallback.remove_suffix(1);
  return TruncateAnsiBytes(fallback, kMaxValueBytes);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t defaultValue) const {
  std::optional<std::string> content = ReadFileContent(fileName_);
  if (!content) return defaultValue;
  KeyPlace place = FindKey(*content, SplitLines(*content), section, key);
  if (!place.entry) return defaultValue;
  return StrToInt(TruncateAnsiBytes(place.value, kMaxValueBytes));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string& path = fileName_;
  auto fail = [this] { throw EIniFileException(fileName_ + " に書き込めません"); };
  // Opening for update both reads the old lines and proves the file may be written: a
  // read-only file must refuse the write even where the folder would allow the rename.
  std::string content;
  FILE* file = OpenFileUtf8(path, "r+b");
  if (file != nullptr) {
    bool ok = ReadAll(file, content);
    std::fclose(file);
    if (!ok) fail();
  } else if (errno != ENOENT) {
    fail();
  }
  if (!ReplaceFile(path, WithKey(content, section, key, value))) fail();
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
