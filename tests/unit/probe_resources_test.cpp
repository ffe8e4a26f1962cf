/*
 * Checks the three resource percentages and the 16-bit call behind them, using a fake that logs
 * what is asked of it. TResources::Update goes by the family: NT gets fixed figures, while Win9x
 * goes through the load, look-up, call and free sequence once per kind. The later tests run
 * FreeResourcePercent alone, break one step at a time and compare the whole log, so the order of
 * the calls counts as much as the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/exceptions.h"
#include "probe/free_resource_percent.h"
#include "probe/records.h"
#include "probe/sources/fake_sources.h"

namespace {

// The fake's handles as its log prints them.
const std::string kUser = "4663", kKernel32 = "2071986176";

TEST(ProbeResources, NtFamilyGivesOneHundredAndTouchesNo16BitInterface) {
  FakeProbeSources fakes;
  TResources resources(fakes.family, fakes.kernel16);
  resources.Update();
  EXPECT_EQ(resources.SystemResources, 100);
  EXPECT_EQ(resources.GDIResources, 100);
  EXPECT_EQ(resources.UserResources, 100);
  EXPECT_TRUE(fakes.kernel16->log.empty());
}

TEST(ProbeResources, Win9xAsksEachKindInItsOwnCycle) {
  FakeProbeSources fakes;
  fakes.family->family = ProbeFamily::Win9x;
  // 0x0150 is 336, and its low byte 0x50 is 80.
  fakes.kernel16->results[1] = 0x0150;  // only the low 8 bits are kept
  TResources resources(fakes.family, fakes.kernel16);
  resources.Update();
  EXPECT_EQ(resources.SystemResources, 61);
  EXPECT_EQ(resources.GDIResources, 0x50);
  EXPECT_EQ(resources.UserResources, 83);
  EXPECT_EQ(fakes.kernel16->cycles, 3);
  int kind = 0;
  for (const std::string& line : fakes.kernel16->log) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The kinds must come as 0, 1, 2, and the count after the loop fails if a call is missing.
    if (line.rfind("CallThunk", 0) == 0) {
      EXPECT_EQ(line, "CallThunk 18284610 " + std::to_string(kind++));
    }
  }
  EXPECT_EQ(kind, 3);
}

TEST(ProbeResources, Win9xFailureInTheSecondCallKeepsTheFirstFigureOnly) {
  FakeProbeSources fakes;
  fakes.family->family = ProbeFamily::Win9x;
  // An instance below 32 means the load failed, so the second cycle breaks while the others get
  // 0x1237, the 4663 of kUser.
  fakes.kernel16->onLoad16 = [&](int cycle) {
    fakes.kernel16->userInstance = cycle == 2 ? 2 : 0x1237;
  };
  TResources resources(fakes.family, fakes.kernel16);
  // The starting figures differ from the 61 and 83 of a successful run, which shows what was
  // overwritten. The exception leaves Update before the third kind is asked, so UserResources
  // keeps its 46 too.
  resources.SystemResources = 46;
  resources.GDIResources = 63;
  resources.UserResources = 46;
  try {
    resources.Update();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Faild to call User.exe");
  }
  EXPECT_EQ(resources.SystemResources, 61);
  EXPECT_EQ(resources.GDIResources, 63);
  EXPECT_EQ(resources.UserResources, 46);
}

// Each failing step: its message and every load undone, Kernel32 before the 16-bit module.
struct FailureCase {
  const char* name;
  // Applied to a fresh fake before the call, so each case differs from the working set-up by a
  // single change.
  std::function<void(FakeKernel16&)> breakIt;
  const char* message;  // nullptr: the call succeeds
  ProbeLog log;
};

class ProbeFreeResourcePercent : public testing::TestWithParam<FailureCase> {};

TEST_P(ProbeFreeResourcePercent, RaisesAndFreesInOrder) {
  const FailureCase& c = GetParam();
  FakeKernel16 api;
  c.breakIt(api);
  if (c.message) {
    try {
      FreeResourcePercent(api, 2);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  } else {
    EXPECT_EQ(FreeResourcePercent(api, 2), 83);
  }
  // Compared after success and failure alike, so a missing, extra or misplaced free fails the case
  // even when the message is right.
  EXPECT_EQ(api.log, c.log);
}

const std::string kLoad16 = "LoadLibrary16 User.exe";
// Strings at namespace scope are initialised in order of definition within a file, so kUser and
// kKernel32 have to stay above the strings built from them.
const std::string kFind16 = "GetProcAddress16 " + kUser + " GetFreeSystemResources";
const std::string kLoad32 = "LoadLibrary32 Kernel32.dll";
const std::string kFind32 = "GetProcAddress32 " + kKernel32 + " QT_Thunk";
const std::string kCall = "CallThunk 18284610 2";
const std::string kFree32 = "FreeLibrary32 " + kKernel32;
const std::string kFree16 = "FreeLibrary16 " + kUser;

// Instances 31 and 32 mark the boundary between a failed and a good load. Only what was loaded is
// freed: nothing after UserNotLoaded, just the 16-bit module when Kernel32 is missing, and both
// when the thunk is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeFreeResourcePercent,
    testing::Values(
        FailureCase{"Succeeds", [](FakeKernel16&) {}, nullptr,
                    {kLoad16, kFind16, kLoad32, kFind32, kCall, kFree32, kFree16}},
        FailureCase{"UserInstance32Succeeds", [](FakeKernel16& a) { a.userInstance = 32; },
                    nullptr,
                    {kLoad16, "GetProcAddress16 32 GetFreeSystemResources", kLoad32, kFind32, kCall,
                     kFree32, "FreeLibrary16 32"}},
        FailureCase{"UserNotLoaded", [](FakeKernel16& a) { a.userInstance = 31; },
                    "Faild to call User.exe", {kLoad16}},
        FailureCase{"FunctionNotFound", [](FakeKernel16& a) { a.function = 0; },
                    "Faild to call function", {kLoad16, kFind16, kFree16}},
        FailureCase{"Kernel32NotLoaded", [](FakeKernel16& a) { a.kernel32 = 0; },
                    "Faild to call Kernel32.dll", {kLoad16, kFind16, kLoad32, kFree16}},
        FailureCase{"ThunkNotFound", [](FakeKernel16& a) { a.thunk = nullptr; },
                    "Faild to call QT_Thunk",
                    {kLoad16, kFind16, kLoad32, "GetProcAddress32 " + kKernel32 + " QT_Thunk",
                     kFree32, kFree16}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
