#pragma once
// The few file operations the settings file needs, on paths given in UTF-8. Kept to the C
// library and the system's own calls: the standard library's filesystem and random-number
// machinery would more than double the size of the executable.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The running process's identifier.
uint32_t CurrentProcessId();
// Makes the folder (its parent must exist); true when it exists afterwards.
bool MakeFolderUtf8(const std::string& path);
// Whether a file (not a folder) stands at the path.
bool IsFileUtf8(const std::string& path);
// How many names (hard links) the file at the path has; 0 when it cannot be asked.
uint32_t LinkCountUtf8(const std::string& path);

// What stands at a settings file's path, as far as the way to write it goes.
enum class FileShape {
  kMissing,
  // One name, nothing a rename would lose: may be replaced by a new file.
  kPlain,
  // More than one name (hard links), a symbolic link, or attributes a new file would not
  // carry (hidden, system): must be written in place, so that it stays what it is.
  kInPlace,
  // A folder or anything else that is no file.
  kOther,
};

enum class ReadOutcome { kRead, kMissing, kFailed };

// Held while it lives; a process that dies lets go of its locks.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The settings file's operations, each one step of a write, so that tests can refuse any step
// or cut a write short after it (system/fake_files.h).
class SettingsFiles {
 public:
  virtual ~SettingsFiles() = default;
  virtual ReadOutcome Read(const std::string& path, std::string& content) = 0;
  // kRead when the existing file opens for reading and writing (an in-place open: hidden and
  // system files too, a read-only one not); nothing is read.
  virtual ReadOutcome OpenForUpdate(const std::string& path) = 0;
  virtual FileShape Shape(const std::string& path) = 0;
  // Makes a file that did not exist with the content, flushed to the disk.
  virtual bool WriteNew(const std::string& path, const std::string& content) = 0;
  // Moves `from` over `to` in one step, replacing `to` if it exists.
  virtual bool RenameOver(const std::string& from, const std::string& to) = 0;
  // True when the file is gone (also when it was not there).
  virtual bool Remove(const std::string& path) = 0;
  // Writes the content over the existing file from its start, sets its end there and flushes,
  // through an in-place open: the file keeps its names, links and attributes.
  virtual bool Overwrite(const std::string& path, const std::string& content) = 0;
  // The names of the entries of a folder; empty when it cannot be read.
  virtual std::vector<std::string> NamesIn(const std::string& folder) = 0;
  // A lock on the path across processes, shared among readers or held by one writer; nullptr
  // when it cannot be had within a few seconds.
  virtual std::unique_ptr<FileLock> Lock(const std::string& path, bool exclusive) = 0;
};

// The system's files.
SettingsFiles& SystemSettingsFiles();
