#pragma once
// The settings file: a private-profile (INI) text file read and written one key at a time,
// read as Windows reads it (see ini_document.h) in whatever encoding it has (UTF-16, UTF-8
// with a byte-order mark, else the ANSI code page); names and values are UTF-8 here.
// Every call reads the file anew and keeps no handle on it afterwards. A write changes only
// its own lines (one key, or a batch of keys), in the file's encoding and line-end style, and
// replaces the file atomically
// (temporary file beside it, then a rename), so an interrupted write leaves the old or the new
// file, never a part of one. A file with more than one name (hard links, as a package manager
// keeps a settings file it carries over updates) is written in place instead, so that every
// name shows the new settings; its old content is kept beside it meanwhile
// (RestoreCutShortWrite).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TIniFile {
 public:
  // fileName is a UTF-8 path.
  explicit TIniFile(const std::string& fileName) : fileName_(fileName) {}

  const std::string& FileName() const { return fileName_; }

  // The stored value (surrounding blanks and one pair of enclosing quotes removed), or
  // defaultValue when the file, section or key is missing; at most 2047 bytes in the ANSI
  // code page. Section and key names match with ASCII case ignored; the first of twin
  // sections and keys counts.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // A missing key gives defaultValue; a present one goes through StrToInt, empty or not.
  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) const;
  // Read as an integer; nonzero is true.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // Replaces the key's line (keeping the key's spelling in the file), or adds the key at the
  // end of its section, or adds the section at the end of the file, creating the file (in
  // the ANSI code page) as needed. Raises EIniFileException when the file cannot be written
  // or its encoding cannot hold the text; the file is then left as it was.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // One key of a batch write.
  struct Entry {
    std::string section, key, value;
  };
  // Writes every entry, in order, as WriteString writes one, and replaces the file once: all
  // of them are stored or, when the write is refused (EIniFileException), none.
  void WriteEntries(const std::vector<Entry>& entries);

 private:
  std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;

  std::string fileName_;
};

// Whether a write of the file would be taken now: the file, where it exists, opens for update,
// and a new file can be made beside it, as a write makes its temporary file there.
bool CanWriteIniFile(const std::string& path);
// Undoes a write in place that was cut short (by a crash or a power cut): the content kept
// beside the file before it is put back. Nothing to do, and no cost beyond one failed open,
// when the last write finished.
void RestoreCutShortWrite(const std::string& path);
// Copies the file byte for byte to `to`, replacing it in one step; false when either fails.
bool CopyIniFile(const std::string& from, const std::string& to);

// The settings file of an executable: its path with the extension replaced by ".ini".
std::string SettingsPathFor(const std::string& exePath);
