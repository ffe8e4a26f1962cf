/*
 * Checks the ground the forms stand on: component ownership, error boxes, timers, menus, the main
 * form and threads. Most of it runs on a headless platform, where Advance moves the clock and
 * message boxes are recorded instead of shown. Errors raised in handlers are expected to end up as
 * such boxes, with the loop going on. Worker threads hand their synchronised calls to the thread
 * of the message loop, which must serve them, by ProcessMessages or by waiting for the thread,
 * before their effects can be checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/form.h"
#include "framework/menus.h"
#include "framework/thread.h"
#include "framework/timer.h"
#include "tests/unit/headless_app.h"

namespace {

TEST(ComponentTest, OwnerFreesChildrenAndFindsThemByNameIgnoringCase) {
  // Static because the member functions of a local class cannot use the automatic variables around
  // it; it outlives the test, hence the clear before use.
  static std::vector<std::string> destroyed;
  struct Probe : TComponent {
    using TComponent::TComponent;
    ~Probe() override { destroyed.push_back(Name()); }
  };
  destroyed.clear();
  {
    TComponent owner(nullptr);
    auto* a = new Probe(&owner);
    a->SetName("M_10");
    auto* b = new Probe(&owner);
    b->SetName("M_20");
    auto* c = new Probe(&owner);
    c->SetName("Gone");
    EXPECT_EQ(owner.FindComponent("m_20"), b);
    EXPECT_EQ(owner.FindComponent("M_30"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Were c still listed, the owner would free it a second time at the end of the block.
    delete c;  // leaves its owner's list
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.FindComponent("Gone"), nullptr);
  }
  // Gone was deleted by hand; the owner then frees the rest from the newest to the oldest, and
  // each name is still readable in the destructor.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Gone", "M_20", "M_10"}));
}

// Only the last character decides: '/' comes right after '.', so "a/" gains a period, while ','
// and '-' come before it. The Japanese text ends in a multi-byte character, whose bytes are
// negative where char is signed, yet it must count as sorting after the period. An empty message
// stays empty.
TEST(ApplicationTest, ErrorTextAddsPeriodOnlyAfterCharactersSortingAfterIt) {
  struct Case {
    std::string message, shown;
  } cases[] = {
      {"Error", "Error."},
      {"Done.", "Done."},
      {"a,", "a,"},  // ',' sorts before '.'
      {"a-", "a-"},
      {"a/", "a/."},
      {"", ""},
      {"'abc' は整数ではありません", "'abc' は整数ではありません."},
  };
  for (const Case& c : cases) EXPECT_EQ(TApplication::ErrorText(c.message), c.shown) << c.message;
}

using ApplicationBoxTest = HeadlessAppTest;

TEST_F(ApplicationBoxTest, GuardedShowsTheErrorCaptionedWithTheTitle) {
  app->Guarded([] { throw EConvertError("'abc' は整数ではありません"); });
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, "'abc' は整数ではありません.");
  EXPECT_EQ(platform->messageBoxes[0].caption, "Velmora");
  EXPECT_EQ(platform->messageBoxes[0].flags, MB_ICONERROR_FLAG);
}

// A backend that cannot show the error box: memory ran out while reporting.
class NoMemoryForBoxes : public HeadlessBackend {
 public:
  int ShowMessageBox(WindowHandle, const std::string&, const std::string&, unsigned) override {
    throw std::bad_alloc();
  }
};

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// Where no box can be shown the error still surfaces: on standard error, with a failing exit.
TEST(ApplicationDeathTest, ErrorThatCannotBeShownEndsTheProgramWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The application is built inside the statement, so it lives and ends in the child process. The
  // message expected is that of the failing box, not the handler's own.
  EXPECT_EXIT(
      {
        TApplication app(std::make_unique<NoMemoryForBoxes>());
        app.Guarded([] { throw Exception("the handler failed"); });
      },
      testing::ExitedWithCode(kFatalExitCode), "Velmora: std::bad_alloc");
  EXPECT_EXIT(ReportEscapedException(std::make_exception_ptr(Exception("no application yet"))),
              testing::ExitedWithCode(kFatalExitCode), "Velmora: no application yet");
}
#endif

using TimerTest = HeadlessAppTest;

TEST_F(TimerTest, PeriodsBelowTheShortestRunAtTheShortest) {
  int ticks = 0;
  const TimerHandle timer = platform->CreateTimer(0, [&] { ++ticks; });
  platform->Advance(100);  // a period of 0 would never let the clock move on
  // A period of 0 is raised to 10 ms, so 100 ms hold ten ticks.
  EXPECT_EQ(ticks, 10);
  platform->DestroyTimer(timer);
}

TEST_F(TimerTest, TimerTheSystemRefusesRaisesInsteadOfNeverTicking) {
  TTimer timer(nullptr);
  platform->FailTimers(true);
  // Giving an enabled timer its handler is what asks the system for a timer, so the refusal
  // surfaces here. The handler is not set again below: switching off and on is enough to try once
  // more.
  EXPECT_THROW(timer.SetOnTimer([](TObject*) {}), EOutOfResources);
  platform->FailTimers(false);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  EXPECT_EQ(platform->LiveTimers(), 1u);
}

TEST_F(TimerTest, TicksEveryIntervalOnlyWhileEnabledWithAHandler) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(100);
  platform->Advance(1000);  // no handler yet: no ticks
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  // Ticks fall at 100, 200 and 300; the 50 ms left over are lost when the timer is disabled, so
  // the next tick needs a full 100.
  platform->Advance(350);
  EXPECT_EQ(ticks, 3);
  timer.SetEnabled(false);
  platform->Advance(1000);
  EXPECT_EQ(ticks, 3);
  timer.SetEnabled(true);
  platform->Advance(99);
  EXPECT_EQ(ticks, 3);  // the period started anew when enabled
  platform->Advance(1);
  EXPECT_EQ(ticks, 4);
}

TEST_F(TimerTest, IntervalZeroNeverTicks) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  // Unlike a period of 0 given straight to the platform, which is raised to the shortest, this
  // leaves no system timer at all.
  timer.SetInterval(0);
  platform->Advance(100000);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(platform->LiveTimers(), 0u);
}

TEST_F(TimerTest, ChangingTheIntervalRestartsThePeriodAndSettingTheSameDoesNot) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(100);
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  platform->Advance(60);
  timer.SetInterval(100);  // unchanged: the period goes on
  platform->Advance(40);
  EXPECT_EQ(ticks, 1);
  platform->Advance(60);
  // It is 160 by the clock here, so the next tick is due at 360: still one tick at 359, two at
  // 360.
  timer.SetInterval(200);  // changed: a new period of 200 from now
  platform->Advance(199);
  EXPECT_EQ(ticks, 1);
  platform->Advance(1);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, RaisingHandlerIsReportedAndTheTimerKeepsRunning) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("Error");
  });
  platform->Advance(30);
  EXPECT_EQ(ticks, 3);
  ASSERT_EQ(platform->messageBoxes.size(), 3u);
  EXPECT_EQ(platform->messageBoxes[0].text, "Error.");
}

TEST_F(TimerTest, AHandlerMayFreeItsOwnTimer) {
  auto* timer = new TTimer(nullptr);
  int ticks = 0;
  timer->SetInterval(10);
  timer->SetOnTimer([&](TObject* sender) {
    // Counted before the delete, because freeing the timer may destroy this very closure and its
    // captures.
    ++ticks;
    delete static_cast<TTimer*>(sender);
  });
  platform->Advance(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(platform->LiveTimers(), 0u);
}

TEST_F(TimerTest, TimersDueTogetherFireInCreationOrder) {
  std::vector<int> order;
  TTimer a(nullptr), b(nullptr);
  a.SetInterval(50);
  b.SetInterval(25);
  a.SetOnTimer([&](TObject*) { order.push_back(1); });
  b.SetOnTimer([&](TObject*) { order.push_back(2); });
  // b is due at 25 and again at 50, where a is due too; a was created first, so it goes before b's
  // second tick.
  platform->Advance(50);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 2}));
}

TEST(MenuTest, ItemIndexOutsideTheListRaisesTheListError) {
  TComponent owner(nullptr);
  TPopupMenu menu(&owner);
  auto* item = new TMenuItem(&owner);
  menu.Items().Add(item);
  EXPECT_EQ(menu.Items().Items(0), item);
  for (int bad : {1, -1, 20}) {
    try {
      menu.Items().Items(bad);
      FAIL() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()),
                "リストのインデックスが範囲を超えています (" + std::to_string(bad) + ")");
    }
  }
}

using FormTest = HeadlessAppTest;

TEST_F(FormTest, CloseOfTheMainFormEndsTheApplicationUnlessRefused) {
  struct Form : TForm {
    using TForm::TForm;
  };
  Form* form = CreateForm<Form>();
  bool refuse = true;
  form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = !refuse; };
  platform->Send(form->Handle(), WM_CLOSE_MSG);
  EXPECT_FALSE(app->Terminated());
  refuse = false;
  platform->Send(form->Handle(), WM_CLOSE_MSG);
  EXPECT_TRUE(app->Terminated());
}

TEST_F(FormTest, ErrorInOnCreateIsShownAndTheFormStays) {
  struct Form : TForm {
    explicit Form(TComponent* owner) : TForm(owner) {
      // Set in the constructor, as OnCreate has already run by the time CreateForm returns.
      OnCreate = [](TObject*) { throw Exception("Error"); };
    }
  };
  Form* form = CreateForm<Form>();
  EXPECT_EQ(app->MainForm(), form);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, "Error.");
}

TEST_F(FormTest, DestroyedMainFormIsNoLongerTheMainForm) {
  // Forms built and freed in turn, as tests and dialogs do: no box may name a window that went.
  for (int round = 0; round < 3; ++round) {
    // Becomes the main form in each round only because deleting the last one cleared the place; a
    // box shown with no main form has owner 0.
    TForm* form = CreateForm<TForm>();
    EXPECT_EQ(app->MainForm(), form) << round;
    const WindowHandle handle = form->Handle();
    app->Guarded([] { throw Exception("Error"); });
    EXPECT_EQ(platform->messageBoxes.back().owner, handle) << round;
    delete form;
    EXPECT_EQ(app->MainForm(), nullptr) << round;
    app->Guarded([] { throw Exception("Error"); });
    EXPECT_EQ(platform->messageBoxes.back().owner, 0u) << round;
  }
}

// A thread that runs a few synchronised steps.
class CountingThread : public TThread {
 public:
  CountingThread(int steps, std::vector<int>* seen) : steps_(steps), seen_(seen) {}
  // Atomic because the worker counts while the test's thread reads.
  std::atomic<int> executed{0};

 protected:
  void Execute() override {
    for (int i = 0; i < steps_ && !Terminated(); ++i) {
      // The vector has no lock: each push runs on the thread of the loop, the same one that reads
      // it in the tests.
      Synchronize([this, i] { seen_->push_back(i); });
      ++executed;
    }
  }

 private:
  int steps_;
  std::vector<int>* seen_;
};

using ThreadTest = HeadlessAppTest;

TEST_F(ThreadTest, SynchronizedCallsAndOnTerminateRunOnTheCallingThreadOfTheLoop) {
  std::vector<int> seen;
  bool terminated = false;
  auto* thread = new CountingThread(3, &seen);
  const auto uiThread = std::this_thread::get_id();
  thread->OnTerminate = [&](TObject*) {
    terminated = std::this_thread::get_id() == uiThread;
  };
  thread->Start();
  // A plain join would deadlock here, with the worker waiting for its synchronised call and this
  // thread waiting for the worker.
  thread->WaitFor();  // serves the synchronised calls meanwhile
  app->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(terminated);
  delete thread;
}

TEST_F(ThreadTest, SelfFreeingThreadsEndAndShutdownDropsTheirPendingCalls) {
  std::vector<int> seen;
  auto* thread = new CountingThread(1000000, &seen);
  // From Start on, the thread may free itself, so the pointer is not used again.
  thread->SetFreeOnTerminate(true);
  bool terminateRan = false;
  thread->OnTerminate = [&](TObject*) { terminateRan = true; };
  thread->Start();
  while (seen.size() < 3) app->ProcessMessages();
  // Nothing the thread asks for after this runs; the call returns once the thread has gone.
  app->ShutdownThreads();
  const size_t seenAtShutdown = seen.size();
  app->ProcessMessages();
  EXPECT_EQ(seen.size(), seenAtShutdown);
  EXPECT_FALSE(terminateRan);
}

TEST_F(ThreadTest, RunsOnlyOnceStartedAfterConstruction) {
  std::vector<int> seen;
  CountingThread thread(2, &seen);
  // Gives a thread started too early the time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  app->ProcessMessages();
  EXPECT_EQ(thread.executed, 0);
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(ThreadTest, ThreadTheSystemRefusesLeavesNothingToWaitFor) {
  struct Refused : CountingThread {
    using CountingThread::CountingThread;
    // Stands in for a system out of threads. Start must pass the error on and take the thread off
    // the application's list, or the shutdown below would wait for it.
    std::thread Launch(std::function<void()>) override {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
  };
  std::vector<int> seen;
  Refused thread(1, &seen);
  EXPECT_THROW(thread.Start(), std::system_error);
  EXPECT_EQ(app->ThreadCount(), 0u);
  app->ShutdownThreads();  // returns: nothing registered to wait for
  EXPECT_EQ(thread.executed, 0);
}

TEST_F(ThreadTest, WaitForASelfFreeingThreadHoldsOnlyItsEndSignal) {
  struct Tracked : CountingThread {
    Tracked(std::vector<int>* seen, bool* freed) : CountingThread(3, seen), freed_(freed) {}
    ~Tracked() override { *freed_ = true; }
    bool* freed_;
  };
  std::vector<int> seen;
  bool freed = false, terminated = false;
  auto* thread = new Tracked(&seen, &freed);
  thread->SetFreeOnTerminate(true);
  thread->OnTerminate = [&](TObject*) { terminated = true; };
  // Taken before Start, while the object surely exists. The shared pointer keeps the signal alive
  // after the thread has freed itself, so the wait never touches the object.
  const std::shared_ptr<const TThreadEnd> end = thread->EndSignal();
  thread->Start();
  TThread::WaitForEnd(end);  // serves the drawing and OnTerminate; the object is gone after
  EXPECT_TRUE(end->Ended());
  EXPECT_TRUE(freed);
  EXPECT_TRUE(terminated);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(app->ThreadCount(), 0u);
}

TEST_F(ThreadTest, ErrorOfASynchronisedCallReachesTheThread) {
  struct Raising : TThread {
    // The error is raised on the loop's thread and carried back into Synchronize. Execute does not
    // catch it, so it ends the thread and is kept in FatalException; WaitFor itself does not
    // throw.
    void Execute() override { Synchronize([] { throw Exception("Error"); }); }
  };
  Raising thread;
  thread.Start();
  thread.WaitFor();
  ASSERT_TRUE(thread.FatalException());
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), Exception);
}

}  // namespace
