#pragma once
// A block source for tests. Every block is real writable memory: the blocks are windows into
// one buffer, block n starting 4n bytes in, so the at most 1024 blocks held at a time have
// distinct addresses without a gigabyte behind them. It logs "C<n>" for a commit, "X<n>" for a
// refused one and "R<n>" for a release (n counts commits over the fake's life), refuses the
// commits listed in `refuse`, and checks that each committed block was zeroed completely before
// the next call reaches it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "optimiser/memory_blocks.h"

class FakeMemoryBlocks : public MemoryBlockSource {
 public:
  static constexpr size_t kBlockBytes = 1048576;
  static constexpr size_t kSlots = 1024;

  FakeMemoryBlocks() : buffer_(new uint32_t[(kBlockBytes + 4 * kSlots) / 4]) {}

  // A log entry such as "C3". (Built by appending: GCC 12 warns wrongly on "C" + string.)
  static std::string Entry(char kind, int n) {
    std::string entry(1, kind);
    entry += std::to_string(n);
    return entry;
  }

  void* Commit(size_t bytes) override {
    CheckLastWritten();
    const int n = commits_++;
    if (bytes != kBlockBytes)
      errors.push_back(std::string("commit of ").append(std::to_string(bytes)));
    if (refuse.count(n)) {
      log.push_back(Entry('X', n));
      return nullptr;
    }
    log.push_back(Entry('C', n));
    unsigned char* block = reinterpret_cast<unsigned char*>(buffer_.get()) + 4 * (n % kSlots);
    std::memset(block, 0xA5, kBlockBytes);
    held_[block] = n;
    last_ = block;
    maxHeld = std::max(maxHeld, static_cast<int>(held_.size()));
    return block;
  }

  void Release(void* block, size_t bytes) noexcept override {
    CheckLastWritten();
    if (bytes != kBlockBytes)
      errors.push_back(std::string("release of ").append(std::to_string(bytes)));
    auto it = held_.find(static_cast<unsigned char*>(block));
    if (it == held_.end()) {
      errors.push_back("release of a block not held");
      return;
    }
    log.push_back(Entry('R', it->second));
    held_.erase(it);
  }

  SystemMemoryStatus MemoryStatus() override {
    ++statusReads;
    return status;
  }

  int Held() const { return static_cast<int>(held_.size()); }
  int Commits() const { return commits_; }

  std::set<int> refuse;
  SystemMemoryStatus status;
  int statusReads = 0;
  int maxHeld = 0;
  std::vector<std::string> log;
  std::vector<std::string> errors;

 private:
  void CheckLastWritten() {
    if (!last_) return;
    const unsigned char* b = last_;
    last_ = nullptr;
    if (b[0] != 0 || std::memcmp(b, b + 1, kBlockBytes - 1) != 0)
      errors.push_back(Entry('C', held_[const_cast<unsigned char*>(b)]).append(" not zeroed"));
  }

  std::unique_ptr<uint32_t[]> buffer_;
  std::map<unsigned char*, int> held_;
  unsigned char* last_ = nullptr;
  int commits_ = 0;
};
