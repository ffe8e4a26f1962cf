#pragma once
// The settings file: a private-profile (INI) text file read and written one key at a time,
// read as Windows reads it (see ini_document.h) in whatever encoding it has (UTF-16, UTF-8
// with a byte-order mark, else the ANSI code page); names and values are UTF-8 here.
// Every call reads the file anew and keeps no handle on it afterwards. A write changes only
// its own lines (one key, or a batch of keys), in the file's encoding and line-end style.
// A plain file is replaced atomically (temporary file beside it, then a rename), so an
// interrupted write leaves the old or the new file, never a part of one. A file that must stay
// what it is (more names than one, a symbolic link, hidden or system) is written in place, and
// so is a plain file that another program holds open against a rename: its old and new
// content are kept beside it meanwhile, so that a write cut short is undone and a finished one
// kept (RestoreCutShortWrite). Writes hold a lock across processes for their whole time and
// reads take the same lock, so no reader of ours sees a write half done.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file operations (system/files.h); nullptr stands for the system's own.
class SettingsFiles;

class TIniFile {
 public:
  // fileName is a UTF-8 path.
  explicit TIniFile(const std::string& fileName, SettingsFiles* files = nullptr)
      : fileName_(fileName), files_(files) {}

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
  // the ANSI code page) as needed. Raises EIniFileException when the file cannot be written,
  // its encoding cannot hold the text, or a copy kept by an earlier write can be neither put
  // back nor removed; the file is then left as it was.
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
  SettingsFiles* files_;
};

// Whether a write of the file would be taken now: the file, where it exists, opens for update,
// and a new file can be made beside it, as a write makes its temporary file there.
bool CanWriteIniFile(const std::string& path, SettingsFiles* files = nullptr);
// Settles what a write in place cut short (by a crash or a power cut) left: the copy kept
// beside the file records the content before and the content the write was to leave, so a
// finished write is kept, one that never began is left alone, one cut short is undone, and a
// file changed since by someone else is kept as it is. False when a kept copy remains (it could
// not be read, written back or removed): the next write is then refused. Nothing to do, and no
// cost beyond the lock and one failed open, when the last write finished.
bool RestoreCutShortWrite(const std::string& path, SettingsFiles* files = nullptr);
// Copies the file byte for byte to `to`, replacing it in one step; false when either fails.
bool CopyIniFile(const std::string& from, const std::string& to, SettingsFiles* files = nullptr);
// The name of the copy a write in place keeps beside the file, and what it holds: the content
// before the write, the content the write is to leave, and a last line with the sizes and
// hashes of both, by which a damaged or foreign copy is told apart.
std::string KeptCopyOf(const std::string& path);
std::string KeptCopyContent(const std::string& before, const std::string& after);

// The settings file of an executable: its path with the extension replaced by ".ini".
std::string SettingsPathFor(const std::string& exePath);
