// Every test starts with the program speaking Japanese, as on the Japanese Windows the tests
// model: the language is the program's one global choice, and a test that chose English must
// not leave it to the tests after it.
#include <gtest/gtest.h>

#include "texts/texts.h"

namespace {

class StartInJapanese : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { SetLanguage(Language::Japanese); }
};

const bool startsInJapanese = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new StartInJapanese);
  return true;
}();

}  // namespace
