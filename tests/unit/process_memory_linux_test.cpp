// The /proc reading for real: a child of this process is listed with its name, its start time
// and the memory it touched; once it has ended it is gone; this process itself is never listed.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "probe/sources/process_memory.h"

namespace {

const ProcessMemory* Listed(const ProcessTable& table, pid_t id) {
  for (const ProcessMemory& p : table.processes)
    if (p.id == static_cast<uint32_t>(id)) return &p;
  return nullptr;
}

TEST(ProcessMemoryLinux, ListsAChildWithItsMemoryUntilItEnds) {
  constexpr size_t kTouched = 24 * 1048576;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prctl(PR_SET_NAME, "velmora-child");
    char* block = static_cast<char*>(std::malloc(kTouched));
    if (block) std::memset(block, 1, kTouched);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);

  auto source = DefaultProcessMemorySource();
  const ProcessTable running = source->ReadProcesses();
  EXPECT_TRUE(running.listed);
  EXPECT_EQ(Listed(running, getpid()), nullptr) << "this process's memory is the run's own";
  const ProcessMemory* listed = Listed(running, child);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->name, "velmora-child");
  EXPECT_GE(listed->workingSet, kTouched);
  EXPECT_GT(listed->started, 0u);
  EXPECT_TRUE(source->SystemCacheBytes().has_value());

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(Listed(source->ReadProcesses(), child), nullptr);
}

}  // namespace
