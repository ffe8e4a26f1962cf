// Quiet hours and full screen: every balloon lets the shell drop it during the user's quiet
// hours, and while a full-screen program or a presentation has the screen an automatic run
// shows no result (no balloon, no banner) though it runs and its figures reach the tooltip; a
// run the user started shows its result as always.
#include <string>
#include <vector>

#include "tests/unit/main_form_fixture.h"

namespace {

using State = UserNotificationState;

class QuietHoursTest : public MainFormTest {
 protected:
  const HeadlessBackend::TrayRecord& Entry() { return *platform->TheTrayEntry(); }
  void SetFreeMB(int64_t mb) { memory->status.availPhys = static_cast<uint64_t>(mb * MB + 5); }
};

TEST_F(QuietHoursTest, EveryBalloonRespectsQuietTime) {
  WriteSettings("[Defrag]\r\nValue=4\r\n");
  Start();
  form->M_SetValue->Click();
  ASSERT_EQ(Entry().balloons.size(), 2u) << "the start-up and the result balloon";
  for (const auto& balloon : Entry().balloons) EXPECT_TRUE(balloon.respectsQuietTime) << balloon.title;
  Quit();

  // In quiet time the shell drops them; the program goes on as usual.
  platform->SetNotificationState(State::QuietTime);
  Start();
  form->M_SetValue->Click();
  EXPECT_TRUE(Entry().balloons.empty());
  EXPECT_EQ(blocks.Commits(), 8);
}

struct ResultCase {
  const char* name;
  State state;
  bool automatic;
  bool shown;
};

class ResultInFullScreenTest : public QuietHoursTest,
                               public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultInFullScreenTest, AutomaticResultWaitsForNoFullScreenProgram) {
  const ResultCase& c = GetParam();
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=4\r\nAutoMemory=16\r\n");
  Start();
  platform->SetNotificationState(c.state);
  memory->onQuery = [this] {
    if (blocks.Commits() > 0) SetFreeMB(120);
  };
  if (c.automatic) {
    SetFreeMB(10);
    form->SystemProbe->Refresh();
    EXPECT_NE(form->LockTimer(), nullptr) << "not an automatic run";
  } else {
    form->M_SetValue->Click();
  }
  EXPECT_EQ(blocks.Commits(), 4) << "the run itself";
  EXPECT_EQ(Entry().balloons.size(), c.shown ? 2u : 1u);
  // A banner holds the periodic refresh until it ends; without one the figure is back at once.
  EXPECT_EQ(form->SystemProbe->AutoRefresh(), !c.shown);
  if (!c.shown) {
    EXPECT_EQ(form->TrayIcon->Tag(), 120);
  }
  platform->TrayMouseEvent(TrayMouse::Move);
  EXPECT_NE(Entry().tip.find("MEM 120MB"), std::string::npos) << Entry().tip;
}

INSTANTIATE_TEST_SUITE_P(
    States, ResultInFullScreenTest,
    ::testing::Values(ResultCase{"AutoAcceptingNotifications", State::AcceptsNotifications, true, true},
                      ResultCase{"AutoBusy", State::Busy, true, false},
                      ResultCase{"AutoFullScreenGame", State::FullScreenDirect3D, true, false},
                      ResultCase{"AutoPresentation", State::Presentation, true, false},
                      ResultCase{"AutoNobodyThere", State::NotPresent, true, true},
                      ResultCase{"AutoStoreApp", State::App, true, true},
                      ResultCase{"AutoStateUnknown", State::Unknown, true, true},
                      ResultCase{"UserBusy", State::Busy, false, true},
                      ResultCase{"UserFullScreenGame", State::FullScreenDirect3D, false, true},
                      ResultCase{"UserPresentation", State::Presentation, false, true}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// An automatic request that a running manual run refuses leaves that run the user's.
TEST_F(QuietHoursTest, ManualRunStaysTheUsersWhenTheAutomaticTimerFiresInside) {
  WriteSettings("[Defrag]\r\nValue=4\r\nAutoTime=1\r\nAutoMemory=-1\r\n");
  Start();
  platform->SetNotificationState(State::Presentation);
  platform->Post([&] { platform->Advance(60000); });  // the timer falls due inside the run
  form->M_SetValue->Click();
  EXPECT_EQ(blocks.Commits(), 4) << "the automatic request was not refused";
  EXPECT_NE(form->LockTimer(), nullptr) << "the timer did not fire during the run";
  EXPECT_EQ(Entry().balloons.size(), 2u);
}

}  // namespace
