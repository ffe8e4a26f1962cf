#pragma once
// Settings files in memory, for tests: names that share one file (hard links), symbolic links,
// hidden files, files another program holds open without delete sharing, any operation
// refused, and the process killed during or after any step of a write.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/files.h"

// Thrown by the step a test chose as the moment the process dies: nothing after it runs.
struct FakeCrash {};

class FakeFiles : public SettingsFiles {
 public:
  struct File {
    std::string content;
    bool hidden = false;
    bool heldWithoutDeleteSharing = false;  // by another program: no rename over it, no delete
  };
  enum class Moment {
    kDuring,  // half of the step's bytes written (a rename or a delete: not done)
    kAfter,   // the step done whole
  };

  // ---- the test's side ----

  // Puts the content into the file at the name (through a link), making it where it is missing.
  File& Put(const std::string& name, const std::string& content) {
    if (File* file = FileAt(name)) {
      file->content = content;
      return *file;
    }
    names_[name] = Name{std::make_shared<File>(File{content}), {}};
    return *names_[name].file;
  }
  // A second name of the same file.
  void HardLink(const std::string& name, const std::string& existing) { names_[name] = Name{names_.at(existing).file, {}}; }
  void SymbolicLink(const std::string& name, const std::string& target) { names_[name] = Name{nullptr, target}; }
  bool IsSymbolicLink(const std::string& name) const {
    auto found = names_.find(name);
    return found != names_.end() && !found->second.linkTo.empty();
  }
  std::optional<std::string> Get(const std::string& name) {
    File* file = FileAt(name);
    return file ? std::optional<std::string>(file->content) : std::nullopt;
  }
  File* FileAt(const std::string& name) {
    auto found = names_.find(name);
    if (found == names_.end()) return nullptr;
    if (!found->second.linkTo.empty()) return FileAt(found->second.linkTo);
    return found->second.file.get();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& [name, entry] : names_) names.insert(name);
    return names;
  }

  // Each call of WriteNew, RenameOver, Remove and Overwrite is a step, counted from 1.
  int steps = 0;
  // The step during or after which the process dies; 0: none.
  int crashAt = 0;
  Moment crashMoment = Moment::kAfter;
  // Called for every operation ("Read", "OpenForUpdate", "WriteNew", "RenameOver", "Remove",
  // "Overwrite") with the name it acts on (a rename: the target); true refuses it.
  std::function<bool(const std::string& operation, const std::string& name)> refuse;
  // A refused Overwrite has written half of its bytes first, as on a full disk.
  bool refusedOverwritesWriteHalf = false;
  // Steps taken while no writer's lock was held.
  int stepsOutsideTheLock = 0;

  // ---- the program's side ----

  ReadOutcome Read(const std::string& path, std::string& content) override {
    content.clear();
    if (Refused("Read", path)) return ReadOutcome::kFailed;
    File* file = FileAt(path);
    if (file == nullptr) return ReadOutcome::kMissing;
    content = file->content;
    return ReadOutcome::kRead;
  }

  ReadOutcome OpenForUpdate(const std::string& path) override {
    if (Refused("OpenForUpdate", path)) return ReadOutcome::kFailed;
    return FileAt(path) != nullptr ? ReadOutcome::kRead : ReadOutcome::kMissing;
  }

  FileShape Shape(const std::string& path) override {
    const File* file = FileAt(path);
    if (file == nullptr) return IsSymbolicLink(path) ? FileShape::kOther : FileShape::kMissing;
    int sharing = 0;
    for (const auto& [name, entry] : names_) sharing += entry.file.get() == file ? 1 : 0;
    return sharing > 1 || IsSymbolicLink(path) || file->hidden ? FileShape::kInPlace : FileShape::kPlain;
  }

  bool WriteNew(const std::string& path, const std::string& content) override {
    const bool dies = Step();
    if (Refused("WriteNew", path) || names_.count(path)) return false;
    names_[path] = Name{std::make_shared<File>(File{dies && crashMoment == Moment::kDuring ? Half(content) : content}), {}};
    if (dies) throw FakeCrash{};
    return true;
  }

  bool RenameOver(const std::string& from, const std::string& to) override {
    const bool dies = Step();
    if (dies && crashMoment == Moment::kDuring) throw FakeCrash{};
    const File* target = FileAt(to);
    if (Refused("RenameOver", to) || !names_.count(from) || (target && target->heldWithoutDeleteSharing)) {
      if (dies) throw FakeCrash{};
      return false;
    }
    names_[to] = names_[from];  // the name itself: a link at `to` is replaced
    names_.erase(from);
    if (dies) throw FakeCrash{};
    return true;
  }

  bool Remove(const std::string& path) override {
    const bool dies = Step();
    if (dies && crashMoment == Moment::kDuring) throw FakeCrash{};
    const File* file = FileAt(path);
    const bool removed = !Refused("Remove", path) && !(file && file->heldWithoutDeleteSharing);
    if (removed) names_.erase(path);
    if (dies) throw FakeCrash{};
    return removed;
  }

  bool Overwrite(const std::string& path, const std::string& content) override {
    const bool dies = Step();
    File* file = FileAt(path);
    const bool refused = file == nullptr || Refused("Overwrite", path);
    if (file != nullptr && ((refused && refusedOverwritesWriteHalf) || (dies && crashMoment == Moment::kDuring))) {
      // The first half written over the old bytes, the end not yet set.
      const std::string half = Half(content);
      file->content.replace(0, std::min(half.size(), file->content.size()), half);
    }
    if (dies && (refused || crashMoment == Moment::kDuring)) throw FakeCrash{};
    if (refused) return false;
    file->content = content;
    if (dies) throw FakeCrash{};
    return true;
  }

  std::vector<std::string> NamesIn(const std::string& folder) override {
    std::vector<std::string> names;
    const std::string prefix = folder + "/";
    for (const auto& [name, entry] : names_) {
      if (name.compare(0, prefix.size(), prefix) == 0 && name.find('/', prefix.size()) == std::string::npos)
        names.push_back(name.substr(prefix.size()));
    }
    return names;
  }

  std::unique_ptr<FileLock> Lock(const std::string&, bool exclusive) override {
    return std::make_unique<HeldLock>(exclusive ? &writers_ : &readers_);
  }

 private:
  struct Name {
    std::shared_ptr<File> file;  // nullptr for a symbolic link
    std::string linkTo;
  };
  class HeldLock : public FileLock {
   public:
    explicit HeldLock(int* count) : count_(count) { ++*count_; }
    ~HeldLock() override { --*count_; }

   private:
    int* count_;
  };

  static std::string Half(const std::string& content) { return content.substr(0, content.size() / 2); }
  bool Refused(const char* operation, const std::string& name) { return refuse && refuse(operation, name); }
  // Counts a step; true when the process dies in it.
  bool Step() {
    ++steps;
    if (writers_ == 0) ++stepsOutsideTheLock;
    return crashAt != 0 && steps == crashAt;
  }

  std::map<std::string, Name> names_;
  int writers_ = 0, readers_ = 0;
};
