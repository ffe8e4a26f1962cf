/*
 * Carries out the settings file's operations with POSIX calls and reports failure through return
 * values. Writes go through a bare descriptor and WriteWhole, then fsync, and count as done only
 * if close succeeds too. WriteNew followed by RenameOver replaces a file, while Overwrite keeps
 * the existing inode; Shape tells which of the two suits a path. Lock stands apart: no other
 * method takes it, so callers must hold its result around their steps.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "system/files.h"

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

bool MakeFolderUtf8(const std::string& path) {
  struct stat info {};
  if (mkdir(path.c_str(), 0777) == 0) return true;
  // mkdir also fails when something already has the name; only a folder there, or a link to one,
  // counts as success.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFileUtf8(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint32_t LinkCountUtf8(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<uint32_t>(info.st_nlink) : 0;
}

namespace {
// Writes at explicit offsets from 0, so the descriptor's own position plays no part. Short writes
// continue where they stopped; a write of 0 bytes counts as failure, or the loop could spin
// forever.
bool WriteWhole(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// An advisory lock on the folder of the file: every name in it, the kept copy and the
// temporary files a write makes beside the file included.
class FolderLock : public FileLock {
 public:
  explicit FolderLock(int fd) : fd_(fd) {}
  ~FolderLock() override { close(fd_); }  // closing lets go of the lock

 private:
  int fd_;
};

class LinuxSettingsFiles : public SettingsFiles {
 public:
  ReadOutcome Read(const std::string& path, std::string& content) override {
    content.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok ? ReadOutcome::kRead : ReadOutcome::kFailed;
  }

  ReadOutcome OpenForUpdate(const std::string& path) override {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    close(fd);
    return ReadOutcome::kRead;
  }

  FileShape Shape(const std::string& path) override {
    struct stat own {};
    // lstat sees the link itself, stat the file behind it, so both are needed: a link to a regular
    // file gives kInPlace, as does a file with st_nlink 2.
    if (lstat(path.c_str(), &own) != 0) return errno == ENOENT ? FileShape::kMissing : FileShape::kOther;
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) return FileShape::kOther;  // a link to nothing
    if (!S_ISREG(target.st_mode)) return FileShape::kOther;
    return S_ISLNK(own.st_mode) || target.st_nlink > 1 ? FileShape::kInPlace : FileShape::kPlain;
  }

  bool WriteNew(const std::string& path, const std::string& content) override {
    // O_EXCL makes an existing name, even a dangling link, a failure rather than something to
    // write through.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteWhole(fd, content);
    // fsync stands left of && so that it runs even after a failed write; close below likewise,
    // which keeps the descriptor from leaking.
    ok = fsync(fd) == 0 && ok;
    return close(fd) == 0 && ok;
  }

  bool RenameOver(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0;
  }

  bool Remove(const std::string& path) override { return unlink(path.c_str()) == 0 || errno == ENOENT; }

  bool Overwrite(const std::string& path, const std::string& content) override {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);  // no O_CREAT, no O_TRUNC: in place
    if (fd < 0) return false;
    // The cut comes after the write: 10 new bytes over 25 old ones would otherwise leave 15 old
    // bytes at the end.
    bool ok = WriteWhole(fd, content) && ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    ok = fsync(fd) == 0 && ok;
    return close(fd) == 0 && ok;
  }

  std::vector<std::string> NamesIn(const std::string& folder) override {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
  }

  std::unique_ptr<FileLock> Lock(const std::string& path, bool exclusive) override {
    const size_t separator = path.find_last_of('/');
    // "a.ini" locks ".", "/a.ini" locks "/", "/x/a.ini" locks "/x". A rename swaps the file's
    // inode, so a lock on the file itself would stay with the old one.
    const std::string folder = separator == std::string::npos ? "." : separator == 0 ? "/" : path.substr(0, separator);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A few seconds: a write holds the lock for the time of a few small writes.
    for (int tries = 0; tries < 5000; ++tries) {
      // On success the FolderLock owns the descriptor; the other ways out close it below. With
      // LOCK_NB, 5000 tries 1 ms apart bound the wait.
      if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return std::make_unique<FolderLock>(fd);
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      usleep(1000);
    }
    close(fd);
    return nullptr;
  }
};
}  // namespace

SettingsFiles& SystemSettingsFiles() {
  static LinuxSettingsFiles files;
  return files;
}
