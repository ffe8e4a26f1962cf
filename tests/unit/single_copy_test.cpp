// One copy per user session: later starts hand their request to the running copy, which shows
// its meter or optimises; what crosses is checked, and other sessions and users are not reached.
#include <algorithm>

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
  EXPECT_FALSE(platform->Window(form->Handle())->visible);  // served by the running loop
  app->ProcessMessages();
  EXPECT_TRUE(platform->Window(form->Handle())->visible);
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(form->Top(), 200);
  EXPECT_EQ(platform->TrayEntries().size(), 1u);
  EXPECT_TRUE(second.TrayEntries().empty());
  EXPECT_EQ(second.handedOver, std::vector<std::string>{""});
  // Arguments that start the program normally ask for the same.
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "64MB"}), CopyStart::HandedOver);
  EXPECT_EQ(second.handedOver.back(), "");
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

TEST_F(SingleCopyTest, AmountHandedOverDuringARunIsDropped) {
  StartFirst();
  EXPECT_EQ(StartOnce(second, {"Velmora.exe", "16"}), CopyStart::HandedOver);
  // The menu's run serves messages as it goes: the request arrives inside it.
  form->M_SetValue->Click();  // 32 MB
  EXPECT_EQ(Commits(), 32);
  app->ProcessMessages();
  EXPECT_EQ(Commits(), 32);
}

TEST_F(SingleCopyTest, RequestsOfAnyOtherFormAreIgnored) {
  StartFirst();
  for (const std::string& request : {std::string("abc"), std::string("64MB"),
                                    std::string(65, '1'), std::string("1\n")})
    second.HandToRunningInstance(request);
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
  EXPECT_EQ(StartOnce(third, {"Velmora.exe", "8"}), CopyStart::HandedOver);
}

TEST_F(SingleCopyTest, TheNameIsFreeAgainOnceTheRunningCopyHasEnded) {
  {
    HeadlessBackend first;
    EXPECT_EQ(StartOnce(first, {"Velmora.exe"}), CopyStart::RunHere);
    EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::HandedOver);
  }
  EXPECT_EQ(StartOnce(second, {"Velmora.exe"}), CopyStart::RunHere);
}

}  // namespace
