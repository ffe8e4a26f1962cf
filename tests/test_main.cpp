// The unit tests' entry: GoogleTest's own, except that a run whose filter selects no test fails
// (a mistyped filter would otherwise pass, having run nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // One share of a sharded run may well hold none (scripts/gtest-shards.sh checks the whole);
  // a listing runs none.
  const bool share = std::getenv("GTEST_TOTAL_SHARDS") != nullptr;
  if (result == 0 && !share && !GTEST_FLAG_GET(list_tests) &&
      testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "No test matches the filter \"%s\": nothing was tested.\n",
                 GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  return result;
}
