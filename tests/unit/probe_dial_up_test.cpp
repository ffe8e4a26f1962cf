/*
 * Checks how TDialUp fills its five counters from the dynamic statistics, with a fake source held
 * in memory. The fixture stores one set of values in the source and different ones in the record,
 * so that a field Update wrote can be told from one it left alone. The tests alter the source
 * where needed, run Update and compare the fields.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/exceptions.h"
#include "probe/records.h"
#include "probe/sources/fake_sources.h"

namespace {

class ProbeDialUpTest : public testing::Test {
 protected:
  ProbeDialUpTest() : source(std::make_shared<FakeDynData>()), dialUp(source) {
    FakeDynData::Key& data = source->keys["PerfStats\\StatData"];
    data["Dial-Up Adapter\\ConnectSpeed"] = FakeDynData::Int32(28800);
    data["Dial-Up Adapter\\BytesRecvd"] = FakeDynData::Int32(1000);
    data["Dial-Up Adapter\\BytesXmit"] = FakeDynData::Int32(2000);
    data["Dial-Up Adapter\\TotalBytesRecvd"] = FakeDynData::Int32(-3);  // bit pattern kept
    data["Dial-Up Adapter\\TotalBytesXmit"] = FakeDynData::Int32(4000);
    dialUp.ConnectSpeed = 9600;
    dialUp.BytesRecvd = 12605167;
    dialUp.BytesXmit = 6183735;
    dialUp.TotalBytesRecvd = 12605167;
    dialUp.TotalBytesXmit = 6183735;
  }
  FakeDynData::Key& Data() { return source->keys["PerfStats\\StatData"]; }

  // Must stay declared before dialUp, which is constructed from it: members are initialised in
  // order of declaration.
  std::shared_ptr<FakeDynData> source;
  TDialUp dialUp;
};

TEST_F(ProbeDialUpTest, ReadsTheFiveCounters) {
  dialUp.Update();
  EXPECT_EQ(dialUp.ConnectSpeed, 28800);
  EXPECT_EQ(dialUp.BytesRecvd, 1000);
  EXPECT_EQ(dialUp.BytesXmit, 2000);
  EXPECT_EQ(dialUp.TotalBytesRecvd, -3);
  EXPECT_EQ(dialUp.TotalBytesXmit, 4000);
  EXPECT_EQ(source->readersCreated, 1);
  EXPECT_EQ(source->readersFreed, 1);
}

// A missing key keeps the old figures, unlike a missing value, which gives −1; the reader is freed
// all the same.
TEST_F(ProbeDialUpTest, WithoutTheKeyNothingChanges) {
  source->keys.clear();
  dialUp.Update();
  EXPECT_EQ(dialUp.ConnectSpeed, 9600);
  EXPECT_EQ(dialUp.BytesRecvd, 12605167);
  EXPECT_EQ(dialUp.TotalBytesXmit, 6183735);
  EXPECT_EQ(source->readersFreed, 1);
}

TEST_F(ProbeDialUpTest, MissingSpeedBecomesMinusOneAndTheCountersAreRead) {
  Data().erase("Dial-Up Adapter\\ConnectSpeed");
  dialUp.Update();
  EXPECT_EQ(dialUp.ConnectSpeed, -1);
  EXPECT_EQ(dialUp.BytesRecvd, 1000);
  EXPECT_EQ(dialUp.TotalBytesXmit, 4000);
}

TEST_F(ProbeDialUpTest, ShortValueFillsOnlyItsOwnBytes) {
  FakeDynData::Value shortValue;
  // Little-endian 0x1234. The field held 6183735, whose upper bytes are not zero, so the result
  // also shows that they are cleared.
  shortValue.data = {0x34, 0x12};
  Data()["Dial-Up Adapter\\BytesXmit"] = shortValue;
  dialUp.Update();
  EXPECT_EQ(dialUp.BytesXmit, 0x1234);
}

TEST_F(ProbeDialUpTest, ValueOfAnotherTypeRaisesAfterTheEarlierFields) {
  Data()["Dial-Up Adapter\\BytesXmit"].binary = false;
  EXPECT_THROW(dialUp.Update(), ERegistryException);
  EXPECT_EQ(dialUp.BytesRecvd, 1000);            // read before
  EXPECT_EQ(dialUp.TotalBytesRecvd, 12605167);   // not reached
  EXPECT_EQ(source->readersFreed, 1);
}

}  // namespace
