// The tray: the icon component, the figure drawn into it, the refresh handler and what the main
// form does around an optimisation, on the headless backend with scripted figures and memory.
#include <string>
#include <vector>

#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

// The one notification-area entry; a failure, and an empty entry, when there is not exactly one.
const HeadlessBackend::TrayRecord& TheEntry(const HeadlessBackend& platform) {
  const auto* entry = platform.TheTrayEntry();
  if (!entry) {
    // ADD_FAILURE marks the test as failed but lets it go on, so a reference must still be
    // returned.
    ADD_FAILURE() << platform.TrayEntries().size() << " tray entries";
    // Static because the function returns a reference: a local record would be gone before the
    // caller reads it.
    static const HeadlessBackend::TrayRecord none;
    return none;
  }
  return *entry;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// --- the icon component ----------------------------------------------------------------------

class TrayIconComponentTest : public HeadlessAppTest {
 protected:
  // Looks the entry up anew at each call, so a test that compares before and after must copy the
  // counter first. The reference follows the live record.
  const HeadlessBackend::TrayRecord& Entry() { return TheEntry(*platform); }
  // The component takes over the copied icon: it frees it when another handle is set and when it
  // is destroyed, which the tests check through LiveIcons.
  std::unique_ptr<TCoolTrayIcon> NewTray() {
    auto tray = std::make_unique<TCoolTrayIcon>(nullptr);
    tray->Icon().SetHandle(platform->CopyApplicationIcon());
    return tray;
  }
};

// The limit counts bytes of code page 932, not characters or UTF-8 bytes. A kana takes two, so 63
// kana and a letter are 127 bytes and fit, while 64 kana are 128 and lose the last one whole.
TEST_F(TrayIconComponentTest, TooltipShowsTheFirst127BytesOfTheJapaneseCodePage) {
  struct Case {
    const char* name;
    std::string hint, shown;
  } cases[] = {
      {"127 ASCII", Repeat("a", 127), Repeat("a", 127)},
      {"128 ASCII", Repeat("a", 128), Repeat("a", 127)},
      // 190 bytes of UTF-8 but 127 of code page 932.
      {"63 kana and a letter", Repeat("あ", 63) + "a", Repeat("あ", 63) + "a"},
      {"64 kana", Repeat("あ", 64), Repeat("あ", 63)},
      {"a letter and 64 kana", "a" + Repeat("あ", 64), "a" + Repeat("あ", 63)},
      {"a kana on the last byte is not split", Repeat("a", 126) + "あ", Repeat("a", 126)},
      {"half-width katakana take one byte", Repeat("ｱ", 127), Repeat("ｱ", 127)},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    auto tray = NewTray();
    tray->SetIconVisible(true);
    // Taken after the icon is shown, so that the difference below counts SetHint alone. Exactly
    // one change is expected even for the empty hint.
    const int modifies = Entry().modifies;
    tray->SetHint(c.hint);
    EXPECT_EQ(Entry().tip, c.shown) << c.name;
    EXPECT_EQ(Entry().modifies, modifies + 1) << c.name << ": not changed at once";
    // The component keeps the full hint; the cut applies to what the entry shows.
    EXPECT_EQ(tray->Hint(), c.hint) << c.name;
  }
}

TEST_F(TrayIconComponentTest, TooltipSetBeforeTheIconIsShownIsCutWhenItIsAdded) {
  auto tray = NewTray();
  // 70 kana are 140 bytes. 63 of them make 126, and the 64th would need bytes 127 and 128, so the
  // tip ends one byte short of its limit.
  tray->SetHint(Repeat("あ", 70));
  tray->SetIconVisible(true);
  EXPECT_EQ(Entry().tip, Repeat("あ", 63));
}

// The title holds 63 bytes and the text 255, counted in code page 932 as for the tip. 32 two-byte
// characters are 64 bytes, so 31 remain; with a one-byte letter in front the same 31 fill all 63.
// In the text, 127 of them take 254 bytes, or 255 after a letter.
TEST_F(TrayIconComponentTest, BalloonTitleAndTextAreCutAndTheTimeoutIsInMilliseconds) {
  struct Case {
    std::string title, text;
    int seconds;
    std::string shownTitle, shownText;
    // Seconds times 1000, clamped rather than wrapped: -1 gives 0, and 5000000 would give
    // 5,000,000,000, above the 4,294,967,295 that 32 bits hold, so the maximum is sent.
    uint32_t timeoutMs;
  } cases[] = {
      {"空きメモリの量", "35M → 120M", 10, "空きメモリの量", "35M → 120M", 10000},
      {Repeat("t", 63), Repeat("x", 255), 1, Repeat("t", 63), Repeat("x", 255), 1000},
      {Repeat("t", 64), Repeat("x", 256), 3, Repeat("t", 63), Repeat("x", 255), 3000},
      {Repeat("メ", 32), Repeat("メ", 128), 10, Repeat("メ", 31), Repeat("メ", 127), 10000},
      {"t" + Repeat("メ", 32), "x" + Repeat("メ", 128), 10, "t" + Repeat("メ", 31),
       "x" + Repeat("メ", 127), 10000},
      // Time-outs that would wrap around 32 bits are held at its ends.
      {"t", "x", -1, "t", "x", 0},
      {"t", "x", 5000000, "t", "x", UINT32_MAX},
  };
  // One icon serves all cases, so the balloons pile up in its entry: the newest is checked in the
  // loop and their number after it.
  auto tray = NewTray();
  tray->SetIconVisible(true);
  for (const Case& c : cases) {
    tray->ShowBalloon(c.title, c.text, 1, c.seconds);
    // Fatal on purpose: back() on an empty list is undefined behaviour.
    ASSERT_FALSE(Entry().balloons.empty());
    const auto& balloon = Entry().balloons.back();
    EXPECT_EQ(balloon.title, c.shownTitle) << c.title;
    EXPECT_EQ(balloon.text, c.shownText) << c.text;
    EXPECT_EQ(balloon.timeoutMs, c.timeoutMs) << c.seconds;
  }
  EXPECT_EQ(Entry().balloons.size(), std::size(cases));
}

// Walks one component through hidden, shown, hidden, shown and destroyed. The steps depend on each
// other: the hint set while hidden is looked for at the next showing.
TEST_F(TrayIconComponentTest, IconIsAddedOnceRemovedWhenHiddenAndWhenDestroyed) {
  auto tray = NewTray();
  EXPECT_FALSE(tray->IconVisible());
  tray->SetHint("tip");
  tray->ShowBalloon("title", "text", 1, 10);  // nowhere to show it yet
  EXPECT_TRUE(platform->TrayEntries().empty());

  tray->SetIconVisible(true);
  // Showing an icon that is already shown must change nothing; a second add would raise the
  // counter checked below.
  tray->SetIconVisible(true);
  ASSERT_EQ(platform->TrayEntries().size(), 1u);
  EXPECT_TRUE(tray->IconVisible());
  EXPECT_EQ(Entry().adds, 1);
  EXPECT_TRUE(Entry().icon.applicationIcon);
  EXPECT_EQ(Entry().tip, "tip");
  // The balloon asked for while the icon was hidden is dropped, not kept for later, unlike the
  // hint, which is kept and arrives with the add.
  EXPECT_TRUE(Entry().balloons.empty());

  tray->SetIconVisible(false);
  EXPECT_TRUE(platform->TrayEntries().empty());
  EXPECT_FALSE(tray->IconVisible());
  tray->SetHint("later");  // no entry to change, and none comes back
  EXPECT_TRUE(platform->TrayEntries().empty());

  tray->SetIconVisible(true);
  EXPECT_EQ(Entry().tip, "later");
  // Destroyed while still shown, so the destructor itself has to take the entry away and free the
  // icon.
  tray.reset();
  EXPECT_TRUE(platform->TrayEntries().empty());
  EXPECT_EQ(platform->LiveIcons(), 0u) << "the component's icon outlived it";
}

TEST_F(TrayIconComponentTest, ShellRestartShowsTheSameIconAndTipAgain) {
  // The backend re-adds its entries itself ("TaskbarCreated" on Windows): the component has
  // nothing to do and its later changes reach the same entry.
  auto tray = NewTray();
  tray->SetHint("tip");
  tray->SetIconVisible(true);
  platform->RestartShell();
  ASSERT_EQ(platform->TrayEntries().size(), 1u);
  // The second add is the restart's. No modify may go with it: the new entry already carries the
  // icon and the tip.
  EXPECT_EQ(Entry().adds, 2);
  EXPECT_EQ(Entry().modifies, 0);
  EXPECT_TRUE(Entry().icon.applicationIcon);
  EXPECT_EQ(Entry().tip, "tip");
  tray->SetHint("after");
  ASSERT_EQ(platform->TrayEntries().size(), 1u);
  EXPECT_EQ(Entry().tip, "after");
}

// Setting a handle and showing it are two steps. The first frees the old icon at once, while the
// entry keeps its picture until RefreshIcon hands over the new one.
TEST_F(TrayIconComponentTest, NewIconHandleFreesTheOldOneAndShowsAtTheNextRefresh) {
  auto tray = NewTray();
  tray->SetIconVisible(true);
  const BitmapHandle mask = platform->CreateBitmap(16, 16);
  const BitmapHandle color = platform->CreateBitmap(16, 16);
  platform->FillRect(color, 0, 0, 16, 16, clRed);
  // Kept as a plain value to ask the backend about afterwards; once SetHandle has run, it names an
  // icon that no longer exists.
  const IconHandle old = tray->Icon().Handle();
  tray->Icon().SetHandle(platform->CreateIcon(mask, color));
  EXPECT_EQ(platform->Icon(old), nullptr);
  EXPECT_EQ(platform->LiveIcons(), 1u);
  EXPECT_TRUE(Entry().icon.applicationIcon) << "changed before RefreshIcon";
  tray->RefreshIcon();
  EXPECT_FALSE(Entry().icon.applicationIcon);
  // The colour bitmap was filled with red from corner to corner, so its first pixel is enough to
  // tell the new picture.
  EXPECT_EQ(Entry().icon.picture.pixels.front(), clRed);
}

// Only the handlers the test names are logged.
struct MouseLog {
  std::vector<std::string> entries;
  // The handlers capture this log by pointer, so it must stay where it is for as long as events
  // are sent to the tray.
  void Attach(TCoolTrayIcon& tray, bool downs) {
    tray.OnClick = [this](TObject*) { entries.push_back("click"); };
    tray.OnDblClick = [this](TObject*) { entries.push_back("double"); };
    // Without the press handler, presses leave no entry, and the click test can list clicks,
    // double clicks and moves alone.
    if (downs) {
      tray.OnMouseDown = [this](TObject*, TMouseButton button, int x, int y) {
        const char* name = button == TMouseButton::Left    ? "left"
                           : button == TMouseButton::Right ? "right"
                                                           : "middle";
        entries.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
      };
    }
    tray.OnMouseMove = [this](TObject*, int, int) { entries.push_back("move"); };
  }
};

// A click is reported at the release, and needs a left press before it. The release that follows a
// double click belongs to that double click and reports nothing; a new press ends this state, so a
// lost release cannot swallow the next click.
TEST_F(TrayIconComponentTest, ClickNeedsALeftPressAndReleaseButNotTheSecondOfADoubleClick) {
  using M = TrayMouse;
  struct Case {
    const char* name;
    std::vector<TrayMouse> events;
    std::vector<std::string> expected;
  } cases[] = {
      {"press and release", {M::LeftDown, M::LeftUp}, {"click"}},
      {"release alone", {M::LeftUp}, {}},
      {"press alone", {M::LeftDown}, {}},
      {"right press, left release", {M::RightDown, M::LeftUp}, {}},
      {"moving between press and release", {M::LeftDown, M::Move, M::LeftUp}, {"move", "click"}},
      {"double click", {M::LeftDown, M::LeftUp, M::LeftDoubleClick, M::LeftUp},
       {"click", "double"}},
      {"a click after a double click",
       {M::LeftDown, M::LeftUp, M::LeftDoubleClick, M::LeftUp, M::LeftDown, M::LeftUp},
       {"click", "double", "click"}},
      // The release of the second press never arrived: the next press and release still click.
      {"double click whose release was lost", {M::LeftDoubleClick, M::LeftDown, M::LeftUp},
       {"double", "click"}},
      {"right and middle clicks", {M::RightDown, M::RightUp, M::MiddleDown, M::MiddleUp}, {}},
  };
  for (const Case& c : cases) {
    // A new component for each case: a press or double click left open by one case would otherwise
    // change how the next one's release is read.
    auto tray = NewTray();
    tray->SetIconVisible(true);
    MouseLog log;
    log.Attach(*tray, false);
    for (TrayMouse event : c.events) platform->TrayMouseEvent(event);
    EXPECT_EQ(log.entries, c.expected) << c.name;
  }
}

// Positions pass through unchanged, negative ones included, as screens left of the main one have
// them. The releases log nothing: no left press came before them, and no handler exists for the
// other buttons.
TEST_F(TrayIconComponentTest, MouseDownReportsTheButtonAndTheScreenPosition) {
  struct Case {
    TrayMouse event;
    int x, y;
    std::vector<std::string> expected;
  } cases[] = {
      {TrayMouse::LeftDown, 5, 6, {"left 5,6"}},
      {TrayMouse::RightDown, 1010, 757, {"right 1010,757"}},
      {TrayMouse::MiddleDown, -3, 2000, {"middle -3,2000"}},
      {TrayMouse::LeftUp, 1, 1, {}},
      {TrayMouse::RightUp, 1, 1, {}},
      {TrayMouse::MiddleUp, 1, 1, {}},
      {TrayMouse::Move, 1, 1, {"move"}},
  };
  for (const Case& c : cases) {
    auto tray = NewTray();
    tray->SetIconVisible(true);
    MouseLog log;
    log.Attach(*tray, true);
    platform->TrayMouseEvent(c.event, c.x, c.y);
    EXPECT_EQ(log.entries, c.expected) << static_cast<int>(c.event);
  }
}

TEST_F(TrayIconComponentTest, HandlersAreLookedUpAtEachEvent) {
  auto tray = NewTray();
  tray->SetIconVisible(true);
  std::vector<std::string> log;
  // The menu's handler detaches itself while it runs and is put back afterwards.
  tray->OnMouseDown = [&](TObject*, TMouseButton, int, int) {
    // Logged before the handler is cleared: the assignment may destroy this closure while it runs,
    // so no capture is used after it.
    log.push_back("first");
    tray->OnMouseDown = nullptr;
  };
  platform->TrayMouseEvent(TrayMouse::RightDown);
  // Finds no handler and must do nothing, which is why the expected log holds "first" once.
  platform->TrayMouseEvent(TrayMouse::RightDown);
  tray->OnMouseDown = [&](TObject* sender, TMouseButton, int, int) {
    log.push_back(sender == tray.get() ? "second" : "wrong sender");
  };
  platform->TrayMouseEvent(TrayMouse::RightDown);
  tray->OnClick = [&](TObject*) { log.push_back("click"); };
  platform->TrayMouseEvent(TrayMouse::LeftDown);
  tray->OnClick = nullptr;
  // The click handler was there at the press but is gone at the release. The release is what
  // counts, so no "click" is logged; the last "second" comes from the left press, which still
  // reached OnMouseDown.
  platform->TrayMouseEvent(TrayMouse::LeftUp);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

// --- the main form's tray ---------------------------------------------------------------------

class TrayFormTest : public MainFormTest {
 protected:
  // Gives the CPU source its readings before a test creates the form, whose start already takes a
  // reading. A test may call SetCpu again at any time.
  TrayFormTest() { SetCpu(50); }

  // CPU usage `percent` at every following sample: the system time goes on by 1000 and the idle
  // time so that the value lies half way between two whole numbers, clear of the truncation.
  void SetCpu(int percent) {
    cpu->samples.clear();
    cpu->next = [this, percent] {
      // Both values are running totals, and usage comes from the difference between two samples.
      // They go on across calls of SetCpu, so a change of percentage in mid-test does not make
      // time jump back.
      clock += 1000;
      // For 50 the idle time grows by 500 of 1000, for 59 by 410. For -1 it grows by 1020, more
      // than the time that passed, which brings the result below zero.
      idle += percent >= 0 ? 10 * (100 - percent) : 10 * (101 - percent);
      return CpuTimes{idle, clock};
    };
  }
  // Five bytes above a whole megabyte, so the figures are not tested with exact multiples alone.
  // The form sees the value at its next reading, not at this call.
  void SetFreeMB(int64_t mb) { memory->status.availPhys = static_cast<uint64_t>(mb * MB + 5); }
  void Refresh() { form->SystemProbe->Refresh(); }

  // A start on the 9x family, whose three resource figures differ: system 61, GDI 72, User 83.
  TMainForm* Start9x(int32_t cpuUsage) {
    auto dynData = std::make_shared<FakeDynData>();
    // On this family the CPU figure is this value and not the sampled times: with 37 here, the
    // tray shows 37 although the constructor set the samples to 50.
    dynData->keys["PerfStats\\StatData"]["KERNEL\\CPUUsage"] = FakeDynData::Int32(cpuUsage);
    TMainFormSystem system;
    system.probe = TProbeSources{std::make_shared<FakeFamily>(ProbeFamily::Win9x), cpu, memory,
                                 dynData, std::make_shared<FakeKernel16>()};
    system.blocks = &blocks;
    form = CreateForm<TMainForm>(system);
    return form;
  }

  const HeadlessBackend::TrayRecord& Entry() { return TheEntry(*platform); }
  // The one text of the tray picture ("<app icon>" while the application icon shows).
  // The figure as a user reads it off the picture shown ("<app icon>" while the application
  // icon shows), on the given background.
  tray_picture::Reading Drawn(TColor back = clSilver) {
    // The background must be the one the settings give. With a wrong colour the background itself
    // counts as ink and no figure is found. Clear silver is what a picture has when the settings
    // name no BackColor.
    const auto& icon = Entry().icon;
    if (icon.applicationIcon) return {"<app icon>"};
    const auto read = tray_picture::Read(icon.picture.pixels, icon.picture.width, back);
    if (!read) {
      // The test goes on after this, and "?" then fails its comparison of the text as well.
      ADD_FAILURE() << "the tray picture shows no whole figure";
      return {"?"};
    }
    return *read;
  }
  int Runs(int amount) const { return blocks.Commits() / amount; }
  // Low memory that stays low would start run after run inside each other; this lifts it after
  // a few so that such a fault fails the test instead of exhausting the stack.
  void StopRunawayRuns(int amount) {
    memory->onQuery = [this, amount] {
      // With an amount of 4 this acts after more than 20 commits, while the tests that use it
      // expect 8 at most, so a correct run never meets it. It takes the place of any onQuery set
      // before.
      if (blocks.Commits() > 5 * amount) SetFreeMB(500);
    };
  }

  int64_t idle = 0;
};

// --- rendering --

class TrayRenderingTest : public TrayFormTest {};

// On 16 pixels, "10" is 3+1+5 = 9 wide and starts at (16-9)/2 = 3, and "100" is 15 wide and starts
// at 0. "999" would be 17 wide in bold, so it takes the narrower style. The last case returns to
// one digit to show that the style is chosen afresh for each figure.
TEST_F(TrayRenderingTest, NumberIsPlacedAndSizedByItsDigits) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nPosX=1\r\nPosY=-2\r\nFontColor=clNavy\r\n");
  Start();
  struct Case {
    int64_t freeMB;
    const char* text;
    int x, y, style;  // style: 0 the boldest, 1 the next narrower
  } cases[] = {
      // Centred (a digit is 5 wide, a one 3, with a pixel between), then moved by PosX 1 and
      // PosY -2 from the top at 3. Three digits fit in bold; four characters, and three digits
      // when no one is among them, take the narrower style.
      {9, "9", 5 + 1, 1, 0},      {0, "0", 5 + 1, 1, 0},   {10, "10", 3 + 1, 1, 0},
      {100, "100", 0 + 1, 1, 0},  {99, "99", 2 + 1, 1, 0}, {999, "999", 1 + 1, 1, 1},
      // Four digits would be cut into a wrong number: gigabytes.
      {1234, "1.2G", 1 + 1, 1, 1},
      {5, "5", 5 + 1, 1, 0},
  };
  for (const auto& c : cases) {
    SetFreeMB(c.freeMB);
    Refresh();
    const auto text = Drawn();
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.x, c.x) << c.text;
    EXPECT_EQ(text.y, c.y) << c.text;
    EXPECT_EQ(text.styleIndex, c.style) << c.text;
    EXPECT_EQ(text.ink, clNavy) << c.text;
    // The tag holds the figure in megabytes, not the text drawn: 1234 here while the picture reads
    // "1.2G".
    EXPECT_EQ(form->TrayIcon->Tag(), c.freeMB);
  }
}

TEST_F(TrayRenderingTest, MissingCpuCounterIsDrawnAsMinusOneWhole) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\nPosX=2\r\n");
  SetCpu(-1);
  Start();
  const auto text = Drawn();
  EXPECT_EQ(text.text, "-1");
  EXPECT_EQ(text.x, 4 + 2);  // 8 wide in bold (a dash of 4, a one of 3), centred, then PosX
  // No PosY is set, so this is the top row from which the test above moves its figures up by two.
  EXPECT_EQ(text.y, 3);
  EXPECT_EQ(text.styleIndex, 0);
}

TEST_F(TrayRenderingTest, PictureIsFilledWithTheBackColourAndTheTextDrawnOnIt) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nBackColor=clRed\r\nFontColor=clWhite\r\n");
  Start();
  const auto& picture = Entry().icon.picture;
  ASSERT_EQ(picture.pixels.size(), 256u);
  // No third colour may appear: a blend at the edges would mean smoothed text, and the reading
  // below would refuse it.
  for (int32_t pixel : picture.pixels) ASSERT_TRUE(pixel == clRed || pixel == clWhite) << pixel;
  const auto text = Drawn(clRed);
  EXPECT_EQ(text.text, "35");
  EXPECT_EQ(text.ink, clWhite);
  EXPECT_EQ(Entry().icon.maskSource, form->IconInfo().hbmMask);
  // All of it opaque: the mask is black throughout.
  for (int32_t pixel : Entry().icon.mask.pixels) ASSERT_EQ(pixel, clBlack);
}

// The tag remembers what the picture shows: a figure, kNoPicture or kApplicationIconShown. Each
// step counts the changes sent from the same starting value, so the expected totals rise by one
// per picture made.
TEST_F(TrayRenderingTest, TagDecidesWhetherAPictureIsMade) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  EXPECT_EQ(form->TrayIcon->Tag(), 35);
  const int modifies = Entry().modifies;
  const size_t icons = platform->LiveIcons();

  Refresh();  // the same figure: nothing made, nothing sent
  EXPECT_EQ(Entry().modifies, modifies);
  EXPECT_EQ(platform->LiveIcons(), icons);

  form->TrayIcon->SetTag(kNoPicture);  // nothing known: the same figure is drawn anew
  Refresh();
  EXPECT_EQ(Entry().modifies, modifies + 1);
  EXPECT_EQ(Drawn().text, "35");
  EXPECT_EQ(form->TrayIcon->Tag(), 35);

  form->M_Nothing->Click();
  EXPECT_TRUE(Entry().icon.applicationIcon);
  EXPECT_EQ(form->TrayIcon->Tag(), kApplicationIconShown);
  EXPECT_EQ(Entry().modifies, modifies + 2);
  // The tag says that the application icon is shown, so a refresh with TrayInfo at "nothing" has
  // no work to do.
  Refresh();
  EXPECT_EQ(Entry().modifies, modifies + 2) << "the application icon was made again";

  form->M_Mem->Click();
  EXPECT_FALSE(Entry().icon.applicationIcon);
  EXPECT_EQ(Drawn().text, "35");
  EXPECT_EQ(Entry().modifies, modifies + 3);
}

// Gigabytes are cut, not rounded: 3174/1024 is 3.0996 and reads "3.0G", 3175/1024 is 3.1006 and
// reads "3.1G", and 1000 gives "0.9G". The cases share one form and each is compared with the one
// before it, so their order matters.
TEST_F(TrayRenderingTest, FigureThatReadsAsTheOneShownIsNotHandedOverAgain) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  struct Case {
    int64_t freeMB;
    const char* shown;
    bool handedOver;
  } cases[] = {
      {3072, "3.0G", true},   {3073, "3.0G", false}, {3174, "3.0G", false},
      {3175, "3.1G", true},   {3174, "3.0G", true},  {999, "999", true},
      {998, "998", true},     {1000, "0.9G", true},  {1023, "0.9G", false},
      {10240, "10G", true},   {11263, "10G", false}, {11264, "11G", true},
  };
  for (const Case& c : cases) {
    const int modifies = Entry().modifies;
    const size_t icons = platform->LiveIcons();
    SetFreeMB(c.freeMB);
    Refresh();
    EXPECT_EQ(Entry().modifies, modifies + (c.handedOver ? 1 : 0)) << c.freeMB;
    EXPECT_EQ(Drawn().text, c.shown) << c.freeMB;
    // A picture that is replaced must take its icon with it; the number alive stays the same
    // whether or not a new one was handed over.
    EXPECT_EQ(platform->LiveIcons(), icons) << c.freeMB;
    // The figure shown is the latest, so that a picture made again (another size, other
    // colours) is made from it.
    EXPECT_EQ(form->TrayIcon->Tag(), c.freeMB);
  }
}

// Whatever changes the picture hands it over even while the figure reads the same, and the
// same reading after it hands nothing over again; a restarted shell gets the picture shown.
TEST_F(TrayRenderingTest, PictureIsHandedOverWhenItChangesAroundTheSameFigure) {
  enum class Change { Scale, HighContrast, TaskbarColours, Language, ShellRestart };
  struct Case {
    const char* name;
    Change change;
    const char* settings;
  } cases[] = {
      {"display scale", Change::Scale, ""},
      {"high contrast", Change::HighContrast, ""},
      {"taskbar colours", Change::TaskbarColours, "FollowTaskbar=1\r\n"},
      {"language", Change::Language, ""},
      {"shell restart", Change::ShellRestart, ""},
  };
  for (const Case& c : cases) {
    WriteSettings(std::string("[TrayIcon]\r\nTrayInfo=4\r\n") + c.settings);
    SetFreeMB(3072);
    Start();
    // 3100/1024 is 3.03, so the text stays "3.0G" while the figure behind it changes. What is
    // drawn after the change below must still read the same.
    SetFreeMB(3100);
    Refresh();
    const int modifies = Entry().modifies, adds = Entry().adds;
    switch (c.change) {
      // A new icon size needs a picture of that size, so the reading below uses the width of the
      // picture itself.
      case Change::Scale: platform->ChangeDisplay(144, 24); break;
      case Change::HighContrast: platform->SetHighContrast(HighContrastTheme{0x00FFFFFF, 0}); break;
      case Change::TaskbarColours: platform->SetTaskbarLight(true); break;
      case Change::Language:
        OpenSettingForm([this](TSettingForm& f) {
          platform->Pick(f.ComboBox_Language->Handle(), 2);
          platform->Click(f.B_OK->Handle());
        });
        break;
      case Change::ShellRestart: platform->RestartShell(); break;
    }
    const bool added = c.change == Change::ShellRestart;
    // A restarted shell has lost the entry and gets it by an add; the other changes reach the
    // existing entry as one modify.
    EXPECT_EQ(Entry().adds, adds + (added ? 1 : 0)) << c.name;
    EXPECT_EQ(Entry().modifies, modifies + (added ? 0 : 1)) << c.name;
    // Read where the figure shows: off the mask on the taskbar's colours, else off the picture.
    const auto& icon = Entry().icon;
    // The figure stays clear of the top-left corner, so that pixel shows the background: white in
    // the mask means see-through there. The same corner gives Read its background colour, whatever
    // the change made of the colours.
    const bool seeThrough = !icon.mask.pixels.empty() && icon.mask.pixels[0] == clWhite;
    const auto& shown = seeThrough ? icon.mask : icon.picture;
    const auto read = tray_picture::Read(shown.pixels, shown.width, shown.pixels.at(0));
    EXPECT_TRUE(read && read->text == "3.0G") << c.name;
    SetFreeMB(3073);
    Refresh();
    EXPECT_EQ(Entry().modifies, modifies + (added ? 0 : 1)) << c.name << ": handed over again";
    // Ends this form before the next case writes its settings and starts another.
    Quit();
  }
}

// The loop makes a new picture at nearly every step and changes to the application icon and back
// ten times. One icon and two bitmaps may remain, however many were made. The last step sets 999,
// which the drawn text confirms.
TEST_F(TrayRenderingTest, ManyChangesLeaveOneIconAlive) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  for (int i = 0; i < 1000; ++i) {
    SetFreeMB(i % 1200);
    Refresh();
    if (i % 100 == 99) {
      form->M_Nothing->Click();
      form->M_Mem->Click();
    }
  }
  EXPECT_EQ(Drawn().text, "999");
  EXPECT_EQ(platform->LiveIcons(), 1u);
  EXPECT_EQ(platform->LiveBitmaps(), 2u);
  Quit();
  EXPECT_EQ(platform->LiveIcons(), 0u);
  EXPECT_EQ(platform->LiveBitmaps(), 0u);
  EXPECT_TRUE(platform->TrayEntries().empty());
}

// --- refresh handling --

class TrayRefreshTest : public TrayFormTest {};

// The settings count the figures as 0 system, 1 User, 2 GDI, 3 CPU and 4 free memory; the three
// resource figures differ, so a mix-up shows. From 5 up the application icon stands in the tray.
TEST_F(TrayRefreshTest, FigureFollowsTrayInfo) {
  struct Case {
    int trayInfo;
    const char* drawn;
  } cases[] = {{0, "61"}, {1, "83"}, {2, "72"}, {3, "37"}, {4, "35"},
               {5, "<app icon>"}, {6, "<app icon>"}, {13, "<app icon>"}};
  for (const Case& c : cases) {
    WriteSettings("[TrayIcon]\r\nTrayInfo=" + std::to_string(c.trayInfo) + "\r\n");
    Start9x(37);
    ASSERT_TRUE(platform->messageBoxes.empty()) << BoxTexts()[0];
    EXPECT_EQ(Drawn().text, c.drawn) << c.trayInfo;
    Quit();
  }
}

// The free memory is changed after the start but not read again, so the tip must still say 35MB.
// The unchanged query count proves that a mouse move takes no reading of its own.
TEST_F(TrayRefreshTest, TooltipOnMouseMoveTellsTheLatestFiguresWithoutANewReading) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=5\r\n");
  Start9x(37);
  SetFreeMB(99);
  const int queries = memory->queries;
  platform->TrayMouseEvent(TrayMouse::Move, 1000, 750);
  EXPECT_EQ(Entry().tip, "CPU 37% \r\nSYS 61% \r\nUSR 83% \r\nGDI 72% \r\nMEM 35MB");
  EXPECT_EQ(form->TrayIcon->Hint(), Entry().tip);
  EXPECT_EQ(memory->queries, queries);
  EXPECT_TRUE(Entry().icon.applicationIcon) << "the figure 5 shows no number, the tip all five";
}

TEST_F(TrayRefreshTest, SummaryAndMeterTexts) {
  // The third case gives all five figures different values and so pins their order: CPU, system,
  // User, GDI, memory. Memory stays in megabytes here, also at 16384, where the tray picture would
  // change to gigabytes.
  struct Case {
    Figures figures;
    const char* summary;
    const char* meter;
  } cases[] = {
      {{30, 46, 46, 63, 3}, "CPU 30% \r\nSYS 46% \r\nUSR 46% \r\nGDI 63% \r\nMEM 3MB",
       "30%\r\n46%\r\n46%\r\n63%\r\n3M"},
      {{-1, 100, 99, 1, 0}, "CPU -1% \r\nSYS 100% \r\nUSR 99% \r\nGDI 1% \r\nMEM 0MB",
       "-1%\r\n100%\r\n99%\r\n1%\r\n0M"},
      {{5, 61, 83, 72, 16384}, "CPU 5% \r\nSYS 61% \r\nUSR 83% \r\nGDI 72% \r\nMEM 16384MB",
       "5%\r\n61%\r\n83%\r\n72%\r\n16384M"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryText(c.figures), c.summary);
    EXPECT_EQ(MeterValuesText(c.figures), c.meter);
  }
}

TEST_F(TrayRefreshTest, LessThanAMegabyteAndAMissingCpuCounterReachTipAndWindow) {
  SetCpu(-1);
  // One byte short of a megabyte: the figure is cut to 0, not rounded to 1.
  memory->status.availPhys = MB - 1;
  Start();
  // The meter text is written only while the window shows, so it must be open before the refresh.
  form->Show();
  Refresh();
  platform->TrayMouseEvent(TrayMouse::Move);
  EXPECT_EQ(Entry().tip, "CPU -1% \r\nSYS 100% \r\nUSR 100% \r\nGDI 100% \r\nMEM 0MB");
  EXPECT_EQ(form->L_MeterValue->Caption, "-1%\r\n100%\r\n100%\r\n100%\r\n0M");
}

// The label keeps its initial text through ten seconds of hidden refreshes. After Hide it keeps
// the last values shown, although the free memory has gone from 35 to 70.
TEST_F(TrayRefreshTest, MeterValuesFollowRefreshesOnlyWhileTheWindowShows) {
  Start();
  platform->Advance(10000);
  EXPECT_EQ(form->L_MeterValue->Caption, "100%") << "changed while hidden";
  form->Show();
  SetCpu(20);
  platform->Advance(2000);
  EXPECT_EQ(form->L_MeterValue->Caption, "20%\r\n100%\r\n100%\r\n100%\r\n35M");
  form->Hide();
  SetFreeMB(70);
  platform->Advance(2000);
  EXPECT_EQ(form->L_MeterValue->Caption, "20%\r\n100%\r\n100%\r\n100%\r\n35M");
}

TEST_F(TrayRefreshTest, TrayUpdateOffKeepsThePictureWhileTheFiguresAreRead) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  // The memory figure changes as soon as the run has committed its first block, so the reading
  // after the run differs from the one before it.
  memory->onQuery = [this] {
    if (blocks.Commits() > 0) SetFreeMB(120);
  };
  form->M_SetValue->Click();
  // The result banner has not drawn yet: the picture is the last progress, the figure is new.
  EXPECT_EQ(Drawn().text, "100");
  EXPECT_EQ(form->CurrentFigures().freeMB, 120);
  EXPECT_TRUE(form->TrayUpdate());
}

TEST_F(TrayRefreshTest, ChoosingAFigureChecksItAndRefreshes) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=9\r\n");
  Start();
  EXPECT_EQ(CheckedFigure(), 9);
  struct Case {
    // A pointer to the form's member, so that the table can name menu items before any form is at
    // hand.
    TMenuItem* TMainForm::*item;
    int trayInfo;
    const char* drawn;
  } cases[] = {{&TMainForm::M_CPU, 3, "50"}, {&TMainForm::M_CPU, 3, "50"},
               {&TMainForm::M_Mem, 4, "35"}, {&TMainForm::M_Sys, 0, "100"},
               {&TMainForm::M_Nothing, 5, "<app icon>"}};
  for (const Case& c : cases) {
    const int queries = memory->queries;
    (form->*c.item)->Click();
    EXPECT_EQ(form->TrayInfo(), c.trayInfo);
    EXPECT_EQ(CheckedFigure(), c.trayInfo);
    // One reading for each click, also for the second click on the figure already chosen.
    EXPECT_EQ(memory->queries, queries + 1) << c.trayInfo;
    EXPECT_EQ(Drawn().text, c.drawn);
  }
}

// The next figure is (n + 1) modulo 6, also from values outside 0 to 5: 9 gives 10 mod 6 = 4, and
// 13 gives 14 mod 6 = 2. Six more presses therefore come back to the same figure.
TEST_F(TrayRefreshTest, NextFigureMovesTheCheckWithoutRefreshing) {
  struct Case {
    int from, next;
  } cases[] = {{0, 1}, {3, 4}, {4, 5}, {5, 0}, {9, 4}, {13, 2}};
  for (const Case& c : cases) {
    WriteSettings("[TrayIcon]\r\nTrayInfo=" + std::to_string(c.from) + "\r\n");
    Start();
    const int queries = memory->queries;
    const int modifies = Entry().modifies;
    form->NextTrayInfo();
    EXPECT_EQ(form->TrayInfo(), c.next) << c.from;
    EXPECT_EQ(CheckedFigure(), c.next) << c.from;
    for (int i = 0; i < 6; ++i) form->NextTrayInfo();
    EXPECT_EQ(form->TrayInfo(), c.next) << c.from << ": six presses do not come back";
    EXPECT_EQ(CheckedFigure(), c.next);
    EXPECT_EQ(memory->queries, queries) << "refreshed";
    EXPECT_EQ(Entry().modifies, modifies) << "redrawn";
    Quit();
  }
}

// --- optimisation control --

class TrayOptimisationTest : public TrayFormTest {};

// An amount of 4 reports eight steps. The eighths of 100 are rounded with halves going to the even
// number: 12.5 becomes 12 and 37.5 becomes 38. The picture shows twice that, 24 and 76, and stays
// at 100 from 50 on.
TEST_F(TrayOptimisationTest, ProgressIsDrawnAsTwiceTheValueUpToFiftyThenKept) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=5\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  std::vector<std::pair<int32_t, std::string>> seen;
  auto progress = form->MaxMem->OnProgress;
  form->MaxMem->OnProgress = [&, progress](TObject* sender, int32_t value) {
    // The form's own handler runs first, so that the picture read next is the one it has just
    // drawn.
    progress(sender, value);
    seen.emplace_back(value, Drawn().text);
  };
  struct During {
    bool defragging = false, autoRefresh = true;
    int commits = 0;
    std::string drawn;
  } during;
  // Queued before the run starts; the run handles waiting messages between its steps, so this
  // looks at the form from inside the run.
  platform->Post([&] {
    during = {form->Defragging(), form->SystemProbe->AutoRefresh(), blocks.Commits(), Drawn().text};
  });
  form->M_SetValue->Click();
  using P = std::pair<int32_t, std::string>;
  EXPECT_EQ(seen, (std::vector<P>{{12, "24"}, {25, "50"}, {38, "76"}, {50, "100"},
                                  {62, "100"}, {75, "100"}, {88, "100"}, {100, "100"}}));
  // The waiting message ran inside the first step, after its picture.
  EXPECT_TRUE(during.defragging);
  EXPECT_FALSE(during.autoRefresh);
  EXPECT_EQ(during.commits, 1);
  EXPECT_EQ(during.drawn, "24");
  EXPECT_FALSE(form->Defragging());
}

// "Before" is the figure of the last refresh, kept in the tag of MaxMem, and "after" comes from
// the reading that follows the run. The unread 50 must appear in neither.
TEST_F(TrayOptimisationTest, ResultIsShownAsABalloonFromTheFiguresBeforeAndAfter) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  SetFreeMB(50);  // not read yet: "before" is the latest refresh's figure
  memory->onQuery = [this] {
    if (blocks.Commits() > 0) SetFreeMB(120);
  };
  const int queries = memory->queries;
  // The form's handler is copied into the closure, because this assignment replaces it, and is
  // called first so that its work is done when the count is checked.
  form->MaxMem->OnBeforeDefrag = [&, before = form->MaxMem->OnBeforeDefrag](TObject* s) {
    before(s);
    EXPECT_EQ(memory->queries, queries) << "a new reading before the run";
  };
  form->M_SetValue->Click();
  EXPECT_EQ(form->MaxMem->Tag(), 35);
  const auto& balloons = Entry().balloons;
  // The first balloon is the one from the start-up; the second is the result.
  ASSERT_EQ(balloons.size(), 2u);
  EXPECT_EQ(balloons[1].title, "空きメモリの量");
  EXPECT_EQ(balloons[1].text, "35M → 120M");
  EXPECT_EQ(balloons[1].timeoutMs, 10000u);
  EXPECT_FALSE(form->SystemProbe->AutoRefresh()) << "periodic refresh back before the banner ended";
  EXPECT_FALSE(form->Defragging());
}

TEST_F(TrayOptimisationTest, WithoutResultTheFigureReturnsAtOnce) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nResultFlag=0\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  form->M_SetValue->Click();
  EXPECT_EQ(Entry().balloons.size(), 1u) << "only the start-up balloon";
  EXPECT_EQ(Drawn().text, "35");
  EXPECT_EQ(form->TrayIcon->Tag(), 35);
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
  const int modifies = Entry().modifies;
  // Gives a banner plenty of turns to draw itself; an unchanged count shows that none is running.
  for (int i = 0; i < 100; ++i) app->ProcessMessages();
  EXPECT_EQ(Entry().modifies, modifies) << "a banner is playing";
  const int queries = memory->queries;
  platform->Advance(2000);
  EXPECT_EQ(memory->queries, queries + 1);
}

// Equal to the threshold counts as low: 16 starts a run, 17 does not. One run makes 4 commits, so
// 8 means two runs.
TEST_F(TrayOptimisationTest, LowMemoryRunsTheSetAmountOnceThenWaitsAMinute) {
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nAutoMemory=16\r\nValue=4\r\n");
  SetFreeMB(16);
  // Must be in place before Start, since the first reading there already starts a run.
  StopRunawayRuns(4);
  Start();  // the first figure already meets the threshold
  EXPECT_EQ(blocks.Commits(), 4);
  EXPECT_NE(form->LockTimer(), nullptr);
  platform->Advance(59999);
  EXPECT_EQ(blocks.Commits(), 4) << "ran during the lock-out";
  // The two steps add up to 62 seconds: the lock-out ends at 60, and the next periodic refresh, at
  // most two seconds later, sees the low memory and starts the second run.
  platform->Advance(2001);
  EXPECT_EQ(blocks.Commits(), 8) << "no run after the lock-out";
  EXPECT_NE(form->LockTimer(), nullptr);
  SetFreeMB(17);
  platform->Advance(120000);
  EXPECT_EQ(blocks.Commits(), 8);
  EXPECT_EQ(form->LockTimer(), nullptr);
}

// The CPU sample of the refresh after the next run fails once.
class TrayFailedReadingTest : public TrayFormTest {
 protected:
  void FailTheReadingAfterTheRun() {
    // Wraps the source in place at this moment, so it has to come after any SetCpu, which would
    // replace the wrapper.
    cpu->next = [this, sample = cpu->next] {
      if (blocks.Commits() > 0 && !failed) {
        // Set before the throw, so that later samples pass through and the test can watch the
        // program recover.
        failed = true;
        throw Exception("Error");
      }
      return sample();
    };
  }
  bool failed = false;
};

// The exception reaches the caller of Click, but the state the run changed must be restored on the
// way out: no run in progress, tray drawing on, periodic refresh on. The new figure 60 then proves
// that both still work.
TEST_F(TrayFailedReadingTest, ManualRunLeavesTheTrayAndThePeriodicRefreshLive) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  FailTheReadingAfterTheRun();
  EXPECT_THROW(form->M_SetValue->Click(), Exception);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(form->Defragging());
  EXPECT_TRUE(form->TrayUpdate());
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
  SetFreeMB(60);
  platform->Advance(2000);
  EXPECT_EQ(Drawn().text, "60");
}

// Here a periodic refresh starts the run, so the error ends in a message box instead of reaching
// the test. The lock-out must start in spite of it, or the low memory would start another run at
// the next refresh.
TEST_F(TrayFailedReadingTest, AutomaticRunStillLocksOutForAMinuteOnly) {
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nAutoMemory=16\r\nValue=4\r\n");
  platform->SetModalDwell(0);  // the error box is answered at once: the minute is counted below
  Start();
  FailTheReadingAfterTheRun();
  StopRunawayRuns(4);
  SetFreeMB(10);
  platform->Advance(2000);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error."});
  EXPECT_EQ(blocks.Commits(), 4);
  EXPECT_NE(form->LockTimer(), nullptr);
  platform->Advance(59999);
  EXPECT_EQ(blocks.Commits(), 4);
  platform->Advance(2001);
  EXPECT_EQ(blocks.Commits(), 8) << "no run after the failed one's lock-out";
}

// The limit itself counts as too busy: with 60 set, 59 runs at once and 60 waits. The waiting
// request is kept and tried at the following refreshes. AutoMemory=-1 keeps low memory from
// starting runs of its own.
TEST_F(TrayOptimisationTest, TimedRunWaitsWhileCpuUsageIsAtOrAboveTheLimit) {
  struct Case {
    int cpuAtTimer;
    bool runsAtOnce;
  } cases[] = {{59, true}, {60, false}, {100, false}};
  for (const Case& c : cases) {
    WriteSettings(
        "[TrayIcon]\r\nResultFlag=0\r\n"
        "[Defrag]\r\nAutoTime=1\r\nAutoCPUFlag=1\r\nAutoCPU=60\r\nValue=4\r\nAutoMemory=-1\r\n");
    blocks.log.clear();
    // The blocks outlive the form and serve all cases, so the commits are counted from here.
    const int commits = blocks.Commits();
    SetCpu(c.cpuAtTimer);
    Start();
    platform->Advance(60000);
    EXPECT_EQ(blocks.Commits() - commits, c.runsAtOnce ? 4 : 0) << c.cpuAtTimer;
    EXPECT_EQ(form->DefragPending(), !c.runsAtOnce) << c.cpuAtTimer;
    if (!c.runsAtOnce) {
      platform->Advance(10000);
      EXPECT_EQ(blocks.Commits() - commits, 0) << c.cpuAtTimer;
      SetCpu(59);
      platform->Advance(2000);
      EXPECT_EQ(blocks.Commits() - commits, 4) << c.cpuAtTimer;
      EXPECT_FALSE(form->DefragPending());
    }
    EXPECT_NE(form->LockTimer(), nullptr);
    Quit();
  }
}

// Unlike a timed run, a low-memory request met by high CPU usage is dropped. If it were kept, the
// refresh at 40 MB and 10% would start it; a run comes only when both conditions hold in the same
// reading.
TEST_F(TrayOptimisationTest, LowMemoryWithHighCpuUsageStartsNothingAndLeavesNothingPending) {
  WriteSettings(
      "[TrayIcon]\r\nResultFlag=0\r\n"
      "[Defrag]\r\nAutoMemory=16\r\nAutoCPUFlag=1\r\nAutoCPU=50\r\nValue=4\r\n");
  SetFreeMB(10);
  StopRunawayRuns(4);
  SetCpu(50);
  Start();
  platform->Advance(10000);
  EXPECT_EQ(blocks.Commits(), 0);
  EXPECT_FALSE(form->DefragPending());
  SetFreeMB(40);
  SetCpu(10);
  platform->Advance(2000);  // low CPU usage, memory no longer low: still nothing
  EXPECT_EQ(blocks.Commits(), 0);
  SetFreeMB(10);
  platform->Advance(2000);
  EXPECT_EQ(blocks.Commits(), 4);
}

// The lock-out counts from the moment the timer fires, not from the end of the run. Ten of its
// sixty seconds pass inside the run, so 49999 + 1 milliseconds remain after it.
TEST_F(TrayOptimisationTest, TimerDuringAManualRunIsRefusedButLocksOutFromThatMoment) {
  WriteSettings(
      "[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nAutoTime=5\r\nValue=4\r\nAutoMemory=-1\r\n");
  Start();
  // The timer falls due while the run goes; the run then takes ten more seconds.
  platform->Post([&] { platform->Advance(300000); });
  auto progress = form->MaxMem->OnProgress;
  form->MaxMem->OnProgress = [&, progress](TObject* s, int32_t value) {
    progress(s, value);
    if (value == 100) platform->Advance(10000);
  };
  form->M_20->Click();
  // 25 commits are the manual run alone; an automatic run let through would have added 4.
  EXPECT_EQ(blocks.Commits(), 25) << "the automatic request was not refused";
  EXPECT_FALSE(form->DefragPending());
  ASSERT_NE(form->LockTimer(), nullptr);
  platform->Advance(49999);
  EXPECT_NE(form->LockTimer(), nullptr);
  platform->Advance(1);
  EXPECT_EQ(form->LockTimer(), nullptr) << "the lock-out did not start when the timer fired";
}

TEST_F(TrayOptimisationTest, PendingRunMetDuringAManualRunIsClearedAndLocksOut) {
  WriteSettings(
      "[TrayIcon]\r\nResultFlag=0\r\n"
      "[Defrag]\r\nAutoTime=5\r\nAutoCPUFlag=1\r\nAutoCPU=60\r\nValue=4\r\nAutoMemory=-1\r\n");
  SetCpu(70);
  Start();
  // Five minutes bring the timer due while the usage of 70 is above the limit of 60, which leaves
  // the request pending for the run below to meet.
  platform->Advance(300000);
  ASSERT_TRUE(form->DefragPending());
  // During the run the user picks a figure; its refresh sees low CPU usage.
  platform->Post([&] {
    SetCpu(30);
    // The click refreshes inside the manual run, and with 30% the pending request would now be
    // allowed. It is refused because a run is going on, yet it is used up and starts the lock-out,
    // so nothing follows the manual run.
    form->M_Mem->Click();
  });
  form->M_20->Click();
  EXPECT_EQ(blocks.Commits(), 25);
  EXPECT_FALSE(form->DefragPending());
  EXPECT_NE(form->LockTimer(), nullptr);
}

}  // namespace
