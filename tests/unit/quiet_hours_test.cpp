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
  bool heldBack;      // the automatic run waits until nothing full-screen is in front
  bool resultShown;
  bool fullScreenStartsDuringTheRun = false;
};

class FullScreenTest : public QuietHoursTest, public ::testing::WithParamInterface<ResultCase> {};

// An automatic run waits while a full-screen program or a presentation is in front, as it does
// for high CPU usage, and runs once it is gone; its result does not interrupt one that comes up
// while it runs. The user's own runs go ahead and show their result.
TEST_P(FullScreenTest, AutomaticRunWaitsAndItsResultInterruptsNothing) {
  const ResultCase& c = GetParam();
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=4\r\nAutoMemory=16\r\n");
  Start();
  platform->SetNotificationState(c.state);
  memory->onQuery = [this, &c] {
    if (blocks.Commits() == 0) return;
    SetFreeMB(120);
    if (c.fullScreenStartsDuringTheRun) platform->SetNotificationState(State::Presentation);
  };
  if (c.automatic) {
    SetFreeMB(10);
    form->SystemProbe->Refresh();
    if (c.heldBack) {
      EXPECT_EQ(blocks.Commits(), 0) << "ran in front of a full-screen program";
      EXPECT_EQ(form->LockTimer(), nullptr);
      platform->SetNotificationState(State::AcceptsNotifications);  // it has ended
      form->SystemProbe->Refresh();
    }
    EXPECT_NE(form->LockTimer(), nullptr) << "not an automatic run";
  } else {
    form->M_SetValue->Click();
  }
  EXPECT_EQ(blocks.Commits(), 4) << "the run itself";
  EXPECT_EQ(Entry().balloons.size(), c.resultShown ? 2u : 1u);
  // A banner holds the periodic refresh until it ends; without one the figure is back at once.
  EXPECT_EQ(form->SystemProbe->AutoRefresh(), !c.resultShown);
  if (!c.resultShown) {
    EXPECT_EQ(form->TrayIcon->Tag(), 120);
  }
  platform->TrayMouseEvent(TrayMouse::Move);
  EXPECT_NE(Entry().tip.find("MEM 120MB"), std::string::npos) << Entry().tip;
}

INSTANTIATE_TEST_SUITE_P(
    States, FullScreenTest,
    ::testing::Values(ResultCase{"AutoAcceptingNotifications", State::AcceptsNotifications, true, false, true},
                      ResultCase{"AutoBusy", State::Busy, true, true, true},
                      ResultCase{"AutoFullScreenGame", State::FullScreenDirect3D, true, true, true},
                      ResultCase{"AutoPresentation", State::Presentation, true, true, true},
                      ResultCase{"AutoPresentationStartsDuringTheRun", State::AcceptsNotifications, true, false,
                                 false, true},
                      ResultCase{"AutoNobodyThere", State::NotPresent, true, false, true},
                      ResultCase{"AutoStoreApp", State::App, true, false, true},
                      ResultCase{"AutoStateUnknown", State::Unknown, true, false, true},
                      ResultCase{"UserBusy", State::Busy, false, false, true},
                      ResultCase{"UserFullScreenGame", State::FullScreenDirect3D, false, false, true},
                      ResultCase{"UserPresentation", State::Presentation, false, false, true}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// The timed run waits in the same way, and starts at the first refresh after the presentation.
TEST_F(QuietHoursTest, TimedRunWaitsForThePresentationToEnd) {
  WriteSettings("[Defrag]\r\nValue=4\r\nAutoTime=1\r\nAutoMemory=-1\r\n");
  Start();
  platform->SetNotificationState(State::Presentation);
  platform->Advance(60000);
  EXPECT_EQ(blocks.Commits(), 0);
  EXPECT_TRUE(form->DefragPending());
  platform->Advance(10000);
  EXPECT_EQ(blocks.Commits(), 0) << "ran while the presentation goes on";
  platform->SetNotificationState(State::AcceptsNotifications);
  platform->Advance(2000);  // the next refresh
  EXPECT_EQ(blocks.Commits(), 4);
  EXPECT_FALSE(form->DefragPending());
}

// An automatic request that a running manual run refuses leaves that run the user's.
TEST_F(QuietHoursTest, ManualRunStaysTheUsersWhenTheAutomaticTimerFiresInside) {
  WriteSettings("[Defrag]\r\nValue=4\r\nAutoTime=1\r\nAutoMemory=-1\r\n");
  Start();
  // The timer falls due inside the run; a presentation starts before the run ends.
  platform->Post([&] {
    platform->Advance(60000);
    platform->SetNotificationState(State::Presentation);
  });
  form->M_SetValue->Click();
  EXPECT_EQ(blocks.Commits(), 4) << "the automatic request was not refused";
  EXPECT_NE(form->LockTimer(), nullptr) << "the timer did not fire during the run";
  EXPECT_EQ(Entry().balloons.size(), 2u);
}

}  // namespace
