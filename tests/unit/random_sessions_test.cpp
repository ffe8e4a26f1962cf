// Random sessions from fixed seeds: every run plays the same ones. More are played with
// scripts/play-sessions.sh (VELMORA_SESSIONS sessions from seed VELMORA_FIRST_SEED).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "tests/unit/random_session.h"

namespace {

constexpr int kStepsPerSession = 60;
#ifdef _WIN32
constexpr long kFixedSessions = 150;  // file operations are slow under the compatibility layer
#else
constexpr long kFixedSessions = 600;
#endif

// Runs of the suite side by side (plain and under the sanitizers) keep to folders of their own.
long ProcessNumber() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

long FromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// A crash takes the report with it: the seed being played is written out first.
volatile uint64_t playing = 0;
extern "C" void SayWhichSession(int signal) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "\ncrashed in random session seed %llu\n",
                              static_cast<unsigned long long>(playing));
  if (n > 0) std::fwrite(text, 1, static_cast<size_t>(n), stderr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The fewest steps of the seed's session that still go wrong, for a case of the ordinary tests.
int ShortestFailingSteps(uint64_t seed, int steps, const std::string& dir) {
  int shortest = steps;
  for (int low = 1, high = steps - 1; low <= high;) {
    const int middle = (low + high) / 2;
    if (!PlayRandomSession(seed, middle, dir).faults.empty()) {
      shortest = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return shortest;
}

// The sessions are played in parts, each a test of its own, so that test runs side by side
// (ctest -j, shards of one run) share them out.
constexpr int kParts = 4;
class RandomSessions : public testing::TestWithParam<int> {};

TEST_P(RandomSessions, EverySessionEndsWithNothingLeftAndNothingLost) {
  const long all = FromEnvironment("VELMORA_SESSIONS", kFixedSessions);
  const long begin = all * GetParam() / kParts, sessions = all * (GetParam() + 1) / kParts - begin;
  const auto first =
      static_cast<uint64_t>(FromEnvironment("VELMORA_FIRST_SEED", 1)) + static_cast<uint64_t>(begin);
  const std::string dir =
      (std::filesystem::temp_directory_path() /
       ("velmora-sessions-" + std::to_string(first) + "-" + std::to_string(ProcessNumber()))).string();
  std::signal(SIGSEGV, SayWhichSession);
  std::signal(SIGABRT, SayWhichSession);
  long actions = 0, failed = 0;
  for (long i = 0; i < sessions; ++i) {
    const uint64_t seed = first + static_cast<uint64_t>(i);
    playing = seed;
    const SessionOutcome outcome = PlayRandomSession(seed, kStepsPerSession, dir);
    actions += static_cast<long>(outcome.actions.size());
    if (outcome.faults.empty()) continue;
    const int shortest = ShortestFailingSteps(seed, kStepsPerSession, dir);
    ADD_FAILURE() << DescribeSession(seed, PlayRandomSession(seed, shortest, dir)) << "(its shortest form: "
                  << shortest << " steps)";
    if (++failed == 3) break;  // the first few say enough
  }
  std::signal(SIGSEGV, SIG_DFL);
  std::signal(SIGABRT, SIG_DFL);
  std::printf("random sessions: %ld played from seed %llu, %ld actions, %ld failed\n", sessions,
              static_cast<unsigned long long>(first), actions, failed);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Part, RandomSessions, testing::Range(0, kParts));

}  // namespace
