// One copy per user session: later starts hand their request to the running copy, which shows
// its meter or optimises; what crosses is checked, and other sessions and users are not reached.
// A request is taken only when it is served: a copy that is starting or ending answers "not
// taken", and the later start tries again within one bounded wait.
#include <algorithm>
#include <memory>
#include <optional>

#include "app/program.h"
#include "framework/single_copy.h"
#include "tests/unit/main_form_fixture.h"

namespace {

struct FormCase {
  const char* name;
  std::string received;
  bool accepted;
};

class LaterStartForm : public testing::TestWithParam<FormCase> {};

TEST_P(LaterStartForm, OnlyShortPrintableTextIsTaken) {
  const FormCase& c = GetParam();
  const std::optional<std::string> checked = CheckedLaterStartRequest(c.received);
  EXPECT_EQ(checked.has_value(), c.accepted);
  if (checked) {
    EXPECT_EQ(*checked, c.received);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LaterStartForm,
    testing::Values(FormCase{"Empty", "", true}, FormCase{"Amount", "256", true},
                    FormCase{"Negative", "-2147483648", true},
                    FormCase{"Longest", std::string(64, '9'), true},
                    FormCase{"TooLong", std::string(65, '9'), false},
                    FormCase{"NulInside", std::string("25\0" "6", 4), false},
                    FormCase{"LineEnd", "256\r\n", false}, FormCase{"NonAscii", "２５６", false},
                    FormCase{"Delete", "25\x7F", false}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

class SingleCopyTest : public MainFormTest {
 protected:
  SingleCopyTest() { second.SetExecutablePath((dir / "Velmora.exe").string()); }

  // The first copy as the program starts it: it claims the session's name and serves requests.
  void StartFirst(std::vector<std::string> args = {"Velmora.exe"}) {
    ASSERT_EQ(StartOnce(*platform, args), CopyStart::RunHere);
    Start(args);
    ServeLaterStarts(*app);
  }
  long Commits() const {
    return std::count_if(blocks.log.begin(), blocks.log.end(),
                         [](const std::string& s) { return s[0] == 'C'; });
  }

  HeadlessBackend second;  // a later start of the program, in the same session
};

TEST_F(SingleCopyTest, PlainSecondStartShowsTheRunningMeterAtThePointerAndAddsNoIcon) {
  StartFirst();
  platform->SetCursorPos(300, 200);
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::HandedOver);
  // Served as soon as it is answered, before anything else can come between.
  EXPECT_TRUE(platform->Window(form->Handle())->visible);
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(form->Top(), 200);
  EXPECT_EQ(platform->TrayEntries().size(), 1u);
  EXPECT_TRUE(second.TrayEntries().empty());
  EXPECT_EQ(second.handedOver, std::vector<std::string>{"version 1.5.0.0"});  // a plain start says its version
  // Arguments that start the program normally ask for the same.
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "64MB"}), CopyStart::HandedOver);
  EXPECT_EQ(second.handedOver.back(), "version 1.5.0.0");
}

TEST_F(SingleCopyTest, SecondStartWithAnAmountOptimisesInTheRunningCopy) {
  StartFirst();
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", " $40"}), CopyStart::HandedOver);
  EXPECT_EQ(second.handedOver, std::vector<std::string>{"64"});  // the amount, as a number
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 64);
  EXPECT_FALSE(app->Terminated());  // the running copy goes on
  EXPECT_FALSE(form->Defragging());
  // As from the menu: the result shows.
  ASSERT_FALSE(platform->TheTrayEntry()->balloons.empty());
  EXPECT_EQ(platform->TheTrayEntry()->balloons.back().title, "空きメモリの量");
}

TEST_F(SingleCopyTest, AmountHandedOverDuringARunIsTakenByThatRun) {
  StartFirst();
  // The menu's run serves messages as it goes: the request arrives inside it.
  std::optional<CopyStart> handOver;
  platform->Post([&] { handOver = StartOnce(second, {"Velmora.exe", "16"}); });
  form->M_SetValue->Click();  // 32 MB
  ASSERT_TRUE(handOver.has_value());
  // The run going on frees the memory already: the later start ends rather than run beside it.
  EXPECT_EQ(*handOver, CopyStart::HandedOver);
  EXPECT_EQ(Commits(), 32);
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 32);
}

TEST_F(SingleCopyTest, RequestsOfAnyOtherFormAreNotTaken) {
  StartFirst();
  for (const std::string& request : {std::string("abc"), std::string("64MB"),
                                    std::string(65, '1'), std::string("1\n"),
                                    std::string("version 1.5"), std::string("version 99.0.0.65536")})
    EXPECT_EQ(second.HandToRunningInstance(request, kReachWaitMs), Backend::HandOver::NotTaken)
        << request;
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 0);
  EXPECT_FALSE(platform->Window(form->Handle())->visible);
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(SingleCopyTest, OtherSessionsAndUsersAreNotReached) {
  StartFirst();
  HeadlessBackend otherUser, otherSession;
  otherUser.SetSessionUser("1", "someone else");
  otherSession.SetSessionUser("2", "user");
  EXPECT_EQ(StartOnce(otherUser, {"Velmora.exe", "64"}), CopyStart::RunHere);
  EXPECT_EQ(StartOnce(otherSession, {"Velmora.exe"}), CopyStart::RunHere);
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 0);
  EXPECT_FALSE(platform->Window(form->Handle())->visible);
  // A start of the same user in the same session still reaches the running copy.
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::HandedOver);
}

TEST_F(SingleCopyTest, StartWithAnAmountAndNoCopyRunningOptimisesItselfAndClaimsNothing) {
  EXPECT_EQ(StartOnce(*platform, {"Velmora.exe", "8"}), CopyStart::RunHere);
  // It ends after its run: a plain start meanwhile becomes the resident copy.
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::RunHere);
  HeadlessBackend third;
  EXPECT_EQ(third.HandToRunningInstance("8", kReachWaitMs), Backend::HandOver::NotTaken);  // held, not served yet
}

TEST_F(SingleCopyTest, TheNameIsFreeAgainOnceTheRunningCopyHasEnded) {
  {
    HeadlessBackend first;
    EXPECT_EQ(StartOnce(first, {"Velmora.exe"}), CopyStart::RunHere);
    EXPECT_NE(StartOnce(second, {"Velmora.exe"}), CopyStart::RunHere);
  }
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::RunHere);
}

// The copy holding the name, as Windows may leave it, and what a later start makes of it.
struct HolderCase {
  const char* name;
  HeadlessBackend::InstanceWindow window;
  uint32_t holderLevel;  // the holder's integrity level (the later start runs at medium)
  bool serving;          // its main form takes requests (else it is still starting)
  bool resident;         // the later start is a plain one (else it brings an amount)
  CopyStart expected;
  bool waitsItOut;  // the later start spends its whole wait
};

class HolderTest : public SingleCopyTest, public testing::WithParamInterface<HolderCase> {};

TEST_P(HolderTest, LaterStartEndsOnlyOnceTakenAndWaitsBoundedOtherwise) {
  const HolderCase& c = GetParam();
  ASSERT_EQ(StartOnce(*platform, {"Velmora.exe"}), CopyStart::RunHere);
  if (c.serving) {
    Start();
    ServeLaterStarts(*app);
  }
  platform->SetInstanceWindow(c.window);
  platform->SetIntegrityLevel(c.holderLevel);
  const uint32_t before = second.Now();
  const std::vector<std::string> args =
      c.resident ? std::vector<std::string>{"Velmora.exe"} : std::vector<std::string>{"Velmora.exe", "8"};
  EXPECT_EQ(StartOnce(second, args), c.expected);
  const uint32_t waited = second.Now() - before;
  if (c.waitsItOut) {
    EXPECT_GE(waited, kReachWaitMs);
    EXPECT_LE(waited, kReachWaitMs + kRetryPauseMs);  // one wait, not one per try or window
  } else {
    EXPECT_LT(waited, kReachWaitMs);
  }
  // Only a request that was taken is served, and then at once.
  EXPECT_EQ(Commits(), c.expected == CopyStart::HandedOver && !c.resident ? 8 : 0);
  if (form) {
    EXPECT_EQ(platform->Window(form->Handle())->visible, c.expected == CopyStart::HandedOver && c.resident);
  }
}

using Window = HeadlessBackend::InstanceWindow;
constexpr uint32_t kMedium = 0x2000, kHigh = 0x3000, kLow = 0x1000;
INSTANTIATE_TEST_SUITE_P(
    Holders, HolderTest,
    testing::Values(
        HolderCase{"ServingTakesAPlainStart", Window::Answers, kMedium, true, true, CopyStart::HandedOver, false},
        HolderCase{"ServingTakesAnAmount", Window::Answers, kMedium, true, false, CopyStart::HandedOver, false},
        HolderCase{"ElevatedCopyIsReached", Window::Answers, kHigh, true, true, CopyStart::HandedOver, false},
        HolderCase{"LowerLevelCopyIsNotTrusted", Window::Answers, kLow, true, true, CopyStart::RunBeside, true},
        HolderCase{"StartingCopyLeavesAPlainStartToEnd", Window::Answers, kMedium, false, true, CopyStart::GiveUp, true},
        HolderCase{"StartingCopyLeavesAnAmountToBeRunHere", Window::Answers, kMedium, false, false, CopyStart::RunHere, true},
        HolderCase{"HungCopyIsStartedBeside", Window::Hung, kMedium, true, true, CopyStart::RunBeside, true},
        HolderCase{"HungCopyLeavesAnAmountToBeRunHere", Window::Hung, kMedium, true, false, CopyStart::RunHere, true},
        HolderCase{"WindowlessCopyIsStartedBeside", Window::Missing, kMedium, true, true, CopyStart::RunBeside, true},
        HolderCase{"WindowlessCopyLeavesAnAmountToBeRunHere", Window::Missing, kMedium, true, false, CopyStart::RunHere, true}),
    [](const testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

TEST_F(SingleCopyTest, RequestToACopyStillStartingIsServedOnceItTakesRequests) {
  ASSERT_EQ(StartOnce(*platform, {"Velmora.exe"}), CopyStart::RunHere);
  // Its start-up ends a second into the later start's wait.
  second.whilePausing = [this](uint32_t waited) {
    if (waited >= 1000 && !form) {
      Start();
      ServeLaterStarts(*app);
    }
  };
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "16"}), CopyStart::HandedOver);
  EXPECT_EQ(Commits(), 16);
  EXPECT_EQ(second.handOverAnswers.front(), Backend::HandOver::NotTaken);
  EXPECT_EQ(second.handOverAnswers.back(), Backend::HandOver::Taken);
}

TEST_F(SingleCopyTest, EndingCopyTakesNothingAndTheAmountIsRunByTheLaterStart) {
  StartFirst();
  form->M_Exit->Click();
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "16"}), CopyStart::RunHere);
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::GiveUp);
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 0);
  EXPECT_FALSE(platform->Window(form->Handle())->visible);
}

TEST_F(SingleCopyTest, PlainStartClaimsTheNameOnceTheCopyHoldingItHasEnded) {
  auto holder = std::make_unique<HeadlessBackend>();
  ASSERT_EQ(StartOnce(*holder, {"Velmora.exe"}), CopyStart::RunHere);  // never takes requests
  second.whilePausing = [&](uint32_t waited) {
    if (waited >= 500) holder.reset();
  };
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::RunHere);
  HeadlessBackend third;
  EXPECT_EQ(third.HandToRunningInstance("", kReachWaitMs), Backend::HandOver::NotTaken);  // second holds it
}

// What a plain start says of its version, read back by the running copy as outside input.
struct VersionTextCase {
  const char* text;
  std::optional<uint64_t> version;
};

class VersionRequestText : public testing::TestWithParam<VersionTextCase> {};

TEST_P(VersionRequestText, OnlyTheExactFormNamesAVersion) {
  const VersionTextCase& c = GetParam();
  EXPECT_EQ(VersionOfRequest(c.text), c.version);
  if (c.version) {
    EXPECT_EQ(VersionRequest(*c.version), c.text);
  }
}

constexpr uint64_t Version(uint64_t major, uint64_t minor, uint64_t build = 0, uint64_t revision = 0) {
  return major << 48 | minor << 32 | build << 16 | revision;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionRequestText,
    testing::Values(VersionTextCase{"version 1.5.0.0", Version(1, 5)},
                    VersionTextCase{"version 1.10.0.0", Version(1, 10)},
                    VersionTextCase{"version 65535.65535.65535.65535", ~uint64_t{0}},
                    VersionTextCase{"version 0.0.0.0", 0},
                    VersionTextCase{"version 65536.0.0.0", std::nullopt},
                    VersionTextCase{"version 000001.0.0.0", std::nullopt},
                    VersionTextCase{"version 1.5", std::nullopt},
                    VersionTextCase{"version 1.5.0.0.0", std::nullopt},
                    VersionTextCase{"version 1..0.0", std::nullopt},
                    VersionTextCase{"version -1.5.0.0", std::nullopt},
                    VersionTextCase{"version 1.5.0.0 ", std::nullopt},
                    VersionTextCase{"Version 1.5.0.0", std::nullopt},
                    VersionTextCase{"version1.5.0.0", std::nullopt},
                    VersionTextCase{"", std::nullopt}, VersionTextCase{"64", std::nullopt}));

// A later start of another version while a copy runs: only a plain start of a newer version
// (compared as numbers: 1.10 is after 1.9) takes the running copy's place.
struct VersionCase {
  const char* name;
  uint64_t later;  // the later start's version; the running copy is 1.9
  bool withAmount;
  CopyStart expected;
  bool runningCopyEnds;
};

class OtherVersionTest : public SingleCopyTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(OtherVersionTest, NewerPlainStartTakesOverAndEverythingElseIsHandedOver) {
  const VersionCase& c = GetParam();
  platform->SetProgramVersion(Version(1, 9));
  second.SetProgramVersion(c.later);
  StartFirst();
  form->M_CPU->Click();  // a choice the running copy keeps at its exit
  // The running copy ends in its own time, once the later start has heard the answer.
  second.whilePausing = [this](uint32_t) {
    if (app && app->Terminated()) {
      Quit();
      app.reset();
    }
  };
  const std::vector<std::string> args =
      c.withAmount ? std::vector<std::string>{"Velmora.exe", "8"} : std::vector<std::string>{"Velmora.exe"};
  EXPECT_EQ(StartOnce(second, args), c.expected);
  EXPECT_EQ(app == nullptr, c.runningCopyEnds);
  if (c.runningCopyEnds) {
    EXPECT_EQ(second.handOverAnswers, std::vector<Backend::HandOver>{Backend::HandOver::GivenWay});
    EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=3\r\n");  // stored on its way out
    HeadlessBackend third;  // the later start holds the name now
    EXPECT_EQ(third.HandToRunningInstance("", kReachWaitMs), Backend::HandOver::NotTaken);
    return;
  }
  ASSERT_TRUE(app);
  app->ProcessMessages();
  EXPECT_FALSE(app->Terminated());
  EXPECT_EQ(Commits(), c.withAmount ? 8 : 0);
  EXPECT_EQ(platform->Window(form->Handle())->visible, !c.withAmount);  // the meter, as today
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OtherVersionTest,
    testing::Values(VersionCase{"OlderPlain", Version(1, 8), false, CopyStart::HandedOver, false},
                    VersionCase{"SamePlain", Version(1, 9), false, CopyStart::HandedOver, false},
                    VersionCase{"NewerPlain", Version(1, 10), false, CopyStart::RunHere, true},
                    VersionCase{"NewerBuildPlain", Version(1, 9, 1), false, CopyStart::RunHere, true},
                    VersionCase{"OlderAmount", Version(1, 8), true, CopyStart::HandedOver, false},
                    VersionCase{"SameAmount", Version(1, 9), true, CopyStart::HandedOver, false},
                    VersionCase{"NewerAmount", Version(1, 10), true, CopyStart::HandedOver, false}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(SingleCopyTest, CopyThatGivesWayButNeverEndsLeavesTheNewerToRunBesideAfterABoundedWait) {
  platform->SetProgramVersion(Version(1, 4));
  StartFirst();
  const uint32_t before = second.Now();
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::RunBeside);
  const uint32_t waited = second.Now() - before;
  EXPECT_GE(waited, kGiveWayWaitMs);
  EXPECT_LE(waited, kGiveWayWaitMs + kRetryPauseMs);
  EXPECT_TRUE(app->Terminated());
}

// A copy from before plain starts said their version takes "" and amounts only.
TEST_F(SingleCopyTest, CopyThatKnowsNoVersionsIsHandedThePlainRequest) {
  std::vector<std::string> served;
  ASSERT_TRUE(platform->ClaimInstance(
      [](const std::string& request) {
        return request.empty() ? Backend::InstanceAnswer::Taken : Backend::InstanceAnswer::NotTaken;
      },
      [&](const std::string& request) { served.push_back(request); }));
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::HandedOver);
  EXPECT_EQ(served, std::vector<std::string>{""});
  EXPECT_EQ(second.handOverAnswers,
            (std::vector<Backend::HandOver>{Backend::HandOver::NotTaken, Backend::HandOver::Taken}));
}

TEST_F(SingleCopyTest, CopyStartedBesideAnUnansweringOneSaysSoInItsBalloon) {
  app->SetBesideUnansweringCopy(true);
  Start();
  ASSERT_FALSE(platform->TheTrayEntry()->balloons.empty());
  EXPECT_NE(platform->TheTrayEntry()->balloons.front().text.find("応答しない"), std::string::npos);
}


// A scheduled task that starts the program with more than one run takes, every hour: the
// running copy says so in the run's balloon (or in a balloon of its own when results are not
// shown) and shows no box, which would wait behind the user's window, one inside the other.
struct AboveLargestCase {
  const char* name;
  bool resultShown;
  const char* balloonTitle;
};

class AmountAboveLargestHandedOver : public SingleCopyTest,
                                     public testing::WithParamInterface<AboveLargestCase> {};

TEST_P(AmountAboveLargestHandedOver, IsSaidInABalloonAndNothingWaits) {
  const AboveLargestCase& c = GetParam();
  if (!c.resultShown) WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n");
  StartFirst();
  const std::string note = "一度に最適化できるのは 1024MB までです。2048MB の指定は 1024MB で実行しました";
  const size_t balloonsBefore = platform->TheTrayEntry()->balloons.size();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(StartOnce(second, {"Velmora.exe", "2048"}), CopyStart::HandedOver);
    app->ProcessMessages();
  }
  EXPECT_EQ(Commits(), 3 * 1024);
  EXPECT_TRUE(platform->messageBoxes.empty()) << platform->messageBoxes.front().text;
  EXPECT_TRUE(second.messageBoxes.empty());
  const auto& balloons = platform->TheTrayEntry()->balloons;
  ASSERT_EQ(balloons.size(), balloonsBefore + 3);
  for (size_t i = balloonsBefore; i < balloons.size(); ++i) {
    EXPECT_EQ(balloons[i].title, c.balloonTitle);
    EXPECT_NE(balloons[i].text.find(note), std::string::npos) << balloons[i].text;
  }
  // An amount one run can take adds nothing to the balloon.
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "16"}), CopyStart::HandedOver);
  EXPECT_EQ(balloons.size(), balloonsBefore + (c.resultShown ? 4 : 3));
  if (c.resultShown) EXPECT_EQ(balloons.back().text.find("1024MB"), std::string::npos);
  // Nothing of ours is left up, and the tray menu opens over an owner that takes the keys.
  EXPECT_EQ(platform->MessageBoxWindow(), 0u);
  platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
  ASSERT_EQ(platform->shownMenus.size(), 1u);
  EXPECT_EQ(platform->shownMenus[0].owner, form->Handle());
  EXPECT_TRUE(platform->WindowEnabled(platform->shownMenus[0].owner));
}

INSTANTIATE_TEST_SUITE_P(
    Results, AmountAboveLargestHandedOver,
    testing::Values(AboveLargestCase{"InTheResultBalloon", true, "空きメモリの量"},
                    AboveLargestCase{"InABalloonOfItsOwn", false, "Velmora"}),
    [](const testing::TestParamInfo<AboveLargestCase>& info) { return std::string(info.param.name); });

}  // namespace
