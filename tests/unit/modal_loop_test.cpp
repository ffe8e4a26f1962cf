// While a message box or a modal dialog is up, its own loop keeps serving timers, hotkeys, tray
// clicks and the tray menu, so any handler may run inside another one or while the program
// ends. These cases play such moments on the headless backend, whose boxes and dialogs run the
// same kind of loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "controls/about_form.h"
#include "controls/show_about_form.h"
#include "framework/hotkey.h"
#include "framework/thread.h"
#include "framework/timer.h"
#include "probe/system_probe.h"
#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

constexpr uint32_t kCtrlAlt = MOD_CONTROL_FLAG | MOD_ALT_FLAG;

// --- the headless loop itself -----------------------------------------------------------------

TEST_F(HeadlessAppTest, ABoxServesTimersAndPostedMessagesAndTheClockEndsWhereTheCallerSaid) {
  std::vector<uint32_t> ticks;
  TTimer timer(nullptr);
  timer.SetInterval(1000);
  timer.SetOnTimer([&](TObject*) {
    ticks.push_back(platform->Now());
    if (ticks.size() == 1) app->ShowException(Exception("first"));  // a box inside the tick
  });
  timer.SetEnabled(true);
  bool posted = false;
  platform->OnNextMessageBox([&](const HeadlessBackend::MessageBoxRecord& box) {
    EXPECT_EQ(box.text, "first.");
    platform->Post([&] { posted = true; });
    platform->Advance(2500);  // the user reads the box: ticks go on inside it
    return 1;
  });
  platform->Advance(5000);
  EXPECT_TRUE(posted);
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1000, 2000, 3000, 4000, 5000}));
  EXPECT_EQ(platform->Now(), 5000u);
}

TEST_F(HeadlessAppTest, AHandlerThatKeepsFailingShowsOneBoxAtATime) {
  TTimer timer(nullptr);
  timer.SetInterval(100);
  timer.SetOnTimer([](TObject*) { throw Exception("broken"); });
  timer.SetEnabled(true);
  // Each of the first boxes is read for a second, in which ten more ticks fail; bounded so
  // that boxes nested without end show as a count rather than as a crash, and so that the
  // failures shown after each box come to an end.
  platform->messageBoxDriver = [&](const HeadlessBackend::MessageBoxRecord&) {
    if (platform->OpenMessageBoxes() < 20 && platform->messageBoxes.size() < 4) platform->Advance(1000);
    return 1;
  };
  platform->Advance(3000);
  EXPECT_EQ(platform->deepestBoxNesting, 1);
  EXPECT_GE(platform->messageBoxes.size(), 2u);  // a later failure shows again once it is closed
  EXPECT_GE(app->HeldErrors(), 20);
  for (const auto& box : platform->messageBoxes) EXPECT_EQ(box.text, "broken.") << "listed once";
}

// Errors raised while a box is up are shown once it is closed, each message once and in the
// order they came; one raised while that second box is up comes after it in turn.
TEST_F(HeadlessAppTest, ErrorsRaisedWhileABoxIsUpAreShownAfterIt) {
  int step = 0;
  platform->messageBoxDriver = [&](const HeadlessBackend::MessageBoxRecord&) {
    switch (step++) {
      case 0:
        app->ShowException(Exception("second"));
        app->ShowException(Exception("third"));
        app->ShowException(Exception("second"));
        break;
      case 1:
        app->HandleException(std::make_exception_ptr(std::runtime_error("fourth")));
        break;
      default:
        break;
    }
    return 1;
  };
  app->ShowException(Exception("first"));
  std::vector<std::string> texts;
  for (const auto& box : platform->messageBoxes) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"first.", "second.\r\nthird.", "fourth."}));
  EXPECT_EQ(platform->deepestBoxNesting, 1);
  EXPECT_EQ(app->HeldErrors(), 4);
}

// --- who owns an error box -----------------------------------------------------------------------

// While the settings dialog runs, an error box belongs to it (the dialog is disabled under its
// box, not the hidden main form); afterwards to the main form again.
TEST_F(MainFormTest, ErrorBoxBelongsToTheDialogInFront) {
  Start();
  fs::create_directories(Ini());  // every write of the settings file fails
  WindowHandle dialog = 0;
  OpenSettingForm([&](TSettingForm& f) {
    dialog = f.Handle();
    platform->Click(f.B_OK->Handle());
    // An error of a timer while the dialog is up belongs to it too.
    app->ShowException(Exception("timer"));
    f.ModalResult = mrCancel;
  });
  ASSERT_EQ(platform->messageBoxes.size(), 2u);
  EXPECT_NE(platform->messageBoxes[0].text.find("に書き込めません"), std::string::npos);
  EXPECT_EQ(platform->messageBoxes[0].owner, dialog);
  EXPECT_EQ(platform->messageBoxes[1].owner, dialog);
  app->ShowException(Exception("later"));
  EXPECT_EQ(platform->messageBoxes.back().owner, form->Handle());
  fs::remove_all(Ini());
}

// --- threads at the end of the program -----------------------------------------------------------

class IdleThread : public TThread {
 protected:
  void Execute() override {}
};

TEST_F(HeadlessAppTest, NoThreadStartsOnceTheShutdownHasWaitedForTheOthers) {
  app->ShutdownThreads();
  IdleThread thread;
  EXPECT_THROW(thread.Start(), EThreadError);
  EXPECT_EQ(app->ThreadCount(), 0u);
}

// --- the main form --------------------------------------------------------------------------------

TEST_F(MainFormTest, ExitWithASettingsFileThatCannotBeWrittenStopsEverythingBeforeTheBox) {
  fs::create_directories(Ini());  // a folder where the file should be: every write fails
  Start();
  form->HookHotKey->RemoveHotKey(1);  // registered without a key by the start-up
  ASSERT_TRUE(form->HookHotKey->SetHotKey(1, TextToShortCut("Ctrl+Alt+D")));
  form->TrayIcon->SetTag(kNoPicture);
  int boxes = 0;
  platform->OnNextMessageBox([&](const HeadlessBackend::MessageBoxRecord& box) {
    ++boxes;
    EXPECT_NE(box.text.find("に書き込めません"), std::string::npos) << box.text;
    // The user takes their time: refreshes, the lock-out, a hotkey and clicks would all come.
    platform->Advance(10000);
    EXPECT_FALSE(platform->PressHotKey(kCtrlAlt, 'D')) << "the hotkey is still registered";
    platform->TrayMouseEvent(TrayMouse::LeftDown);
    platform->TrayMouseEvent(TrayMouse::LeftUp);
    platform->TrayMouseEvent(TrayMouse::RightDown);
    platform->Advance(10000);
    return 1;
  });
  Quit();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(platform->shownMenus.empty());
  EXPECT_EQ(platform->LiveTimers(), 0u);
  EXPECT_TRUE(platform->TrayEntries().empty());
}

TEST_F(MainFormTest, AboutAskedForAgainWhileItIsUpBringsTheOpenOneForward) {
  Start();
  int closedWith = 0;
  platform->OnNextModal([&](WindowHandle first) {
    ASSERT_EQ(AboutForm->Handle(), first);
    // The tray menu stays live under the About window.
    platform->ChooseNextMenu({"バージョン情報"});
    platform->TrayMouseEvent(TrayMouse::RightDown);
    EXPECT_EQ(platform->ModalDialog(), first) << "a second About window opened";
    EXPECT_EQ(platform->ForegroundWindow(), first);
    platform->Click(platform->FindControl(first, "OK"));
    ++closedWith;
  });
  form->M_About->Click();
  EXPECT_EQ(closedWith, 1);
  EXPECT_EQ(platform->modalsLeftOpen, 0);
  EXPECT_EQ(AboutForm, nullptr);
  // A later opening is a fresh window again.
  platform->OnNextModal([&](WindowHandle dialog) { platform->Send(dialog, WM_CLOSE_MSG); });
  form->M_About->Click();
  EXPECT_EQ(platform->modalsLeftOpen, 0);
}

TEST_F(MainFormTest, AnIconTheShellRefusesIsAddedAgainWithAWaitThatDoublesUpToAMinute) {
  platform->RefuseTrayCalls(1000);  // a shell that stays busy
  Start();
  const HeadlessBackend::TrayRecord* tray = platform->TheTrayEntry();
  ASSERT_NE(tray, nullptr);
  EXPECT_FALSE(tray->shown);
  std::vector<uint32_t> addsAt;
  int adds = tray->adds;
  for (int second = 0; second < 400; ++second) {
    platform->Advance(1000);
    if (tray->adds != adds) addsAt.push_back(platform->Now() / 1000);
    adds = tray->adds;
  }
  // Waits of 1, 2, 4, 8, 16, 32 and then 60 seconds.
  ASSERT_GE(addsAt.size(), 8u);
  EXPECT_EQ(addsAt[0], 1u);
  EXPECT_EQ(addsAt[1] - addsAt[0], 2u);
  EXPECT_EQ(addsAt[5] - addsAt[4], 32u);
  EXPECT_EQ(addsAt[6] - addsAt[5], 60u);
  EXPECT_EQ(addsAt[7] - addsAt[6], 60u);

  platform->RefuseTrayCalls(0);  // the shell is ready at last
  platform->Advance(60000);
  EXPECT_TRUE(tray->shown);
  EXPECT_TRUE(tray->hasIcon);
  const int addsWhenShown = tray->adds;
  platform->Advance(600000);
  EXPECT_EQ(tray->adds, addsWhenShown) << "kept adding an icon the shell holds";
}

TEST_F(MainFormTest, AChangeTheShellRefusesLaterIsPutRightBySoonAfter) {
  Start();
  const HeadlessBackend::TrayRecord* tray = platform->TheTrayEntry();
  ASSERT_NE(tray, nullptr);
  ASSERT_TRUE(tray->shown);
  platform->RefuseTrayCalls(1);
  form->M_Mem->Click();  // a new figure, refused by a busy shell
  EXPECT_FALSE(tray->shown);
  platform->Advance(1000);
  EXPECT_TRUE(tray->shown);
  ASSERT_TRUE(tray->hasIcon);
  EXPECT_EQ(tray_picture::TextOf(tray->icon.picture.pixels), "35");
}

TEST_F(MainFormTest, ABannerThatCannotStartLeavesThePeriodicRefreshOn) {
  Start();
  form->SystemProbe->SetRefreshInterval(1000);
  app->ShutdownThreads();  // from here no thread can start
  EXPECT_THROW(form->M_SetValue->Click(), EThreadError);
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
  memory->status.availPhys = 77 * MB;
  form->M_Mem->Click();
  memory->status.availPhys = 78 * MB;
  platform->Advance(1000);
  EXPECT_EQ(tray_picture::TextOf(platform->TheTrayEntry()->icon.picture.pixels), "78");
}

}  // namespace

namespace {

TEST_F(MainFormTest, AFigureChangedAfterTheEndOfTheSessionIsStoredAtExitToo) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n[HotKey]\r\nHK_Switch=Ctrl+Alt+S\r\n");
  Start();
  ASSERT_EQ(platform->Send(form->Handle(), WM_QUERYENDSESSION_MSG), 1);
  platform->Send(form->Handle(), WM_ENDSESSION_MSG, 1);
  EXPECT_NE(Settings().find("TrayInfo=3"), std::string::npos);
  // A box's loop (any box still up) serves the next-figure hotkey after that.
  ASSERT_TRUE(platform->PressHotKey(kCtrlAlt, 'S'));
  app->ProcessMessages();
  ASSERT_EQ(form->TrayInfo(), 4);
  Quit();
  EXPECT_NE(Settings().find("TrayInfo=4"), std::string::npos) << Settings();
}

}  // namespace
