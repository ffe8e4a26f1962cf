#pragma once
// The few file operations the settings file needs, on paths given in UTF-8. Kept to the C
// library and the system's own calls: the standard library's filesystem and random-number
// machinery would more than double the size of the executable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// fopen on a UTF-8 path (the wide API on Windows, so that any path works); nullptr on failure
// with errno set.
FILE* OpenFileUtf8(const std::string& path, const char* mode);
// Moves `from` over `to` in one step, replacing `to` if it exists; false on failure.
bool RenameOver(const std::string& from, const std::string& to);
// Deletes the file if it exists.
void RemoveFileUtf8(const std::string& path);
// Writes the file's buffered bytes through to the disk; false on failure.
bool FlushToDisk(FILE* file);
// The running process's identifier.
uint32_t CurrentProcessId();
// The names of the entries of a folder (UTF-8); empty when it cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);
// Makes the folder (its parent must exist); true when it exists afterwards.
bool MakeFolderUtf8(const std::string& path);
// Whether a file (not a folder) stands at the path.
bool IsFileUtf8(const std::string& path);
// How many names (hard links) the file at the path has; 0 when it cannot be asked.
uint32_t LinkCountUtf8(const std::string& path);
