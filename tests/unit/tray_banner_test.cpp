// Banners scrolling through the tray picture, and the tray's picture sequence during an
// optimisation, on a headless backend that keeps every picture the tray entry showed.
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/tray_geometry.h"
#include "app/tray_thread.h"
#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

// What was drawn, in order; kept apart from the backend so that it can be read after the
// application (and with it the backend) has gone.
struct DrawLog {
  std::mutex mutex;
  std::vector<std::string> events;
  void Add(const char* event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
};

class RecordingBackend : public HeadlessBackend {
 public:
  explicit RecordingBackend(std::shared_ptr<DrawLog> log) : log_(std::move(log)) {}

  void FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom,
                int32_t color) override {
    log_->Add("fill");
    HeadlessBackend::FillRect(bitmap, left, top, right, bottom, color);
  }
  void DrawText(BitmapHandle bitmap, int x, int y, const std::string& text, const FontSpec& font,
                bool opaque, int32_t backColor) override {
    log_->Add("text");
    HeadlessBackend::DrawText(bitmap, x, y, text, font, opaque, backColor);
  }
  IconHandle CreateIcon(BitmapHandle mask, BitmapHandle color) override {
    log_->Add("icon");
    return HeadlessBackend::CreateIcon(mask, color);
  }
  void ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) override {
    HeadlessBackend::ModifyTrayIcon(tray, icon, tip);
    auto it = TrayEntries().find(tray);
    if (it != TrayEntries().end()) shown.push_back(it->second.icon);
  }
  void DeleteTrayIcon(TrayHandle tray) override {
    log_->Add("tray deleted");
    HeadlessBackend::DeleteTrayIcon(tray);
  }

  // Every picture the entry showed, in order.
  std::vector<IconRecord> shown;

 private:
  std::shared_ptr<DrawLog> log_;
};

class TrayBannerTest : public MainFormTest {
 protected:
  TrayBannerTest() {
    app.reset();
    auto backend = std::make_unique<RecordingBackend>(log);
    recorder = backend.get();
    platform = recorder;
    app = std::make_unique<TApplication>(std::move(backend));
    app->SetTitle("Velmora");
    platform->SetExecutablePath((dir / "Velmora.exe").string());
  }

  // Serves the banners' frames as the message loop would, until done() holds. The deadline
  // only keeps a broken banner from hanging the run.
  template <class Done>
  bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app->ProcessMessages();
      std::this_thread::yield();
    }
    return true;
  }

  // A banner as the form starts one, counting its ends.
  void StartBanner(const std::string& text) {
    TrayThread::Play(*form, text, [this](TObject* sender) {
      ++bannersDone;
      form->BannerDone(sender);
    });
  }

  static std::string TextOf(const HeadlessBackend::IconRecord& icon) {
    if (icon.applicationIcon) return "<app icon>";
    return tray_picture::TextOf(icon.picture.pixels);
  }

  // Checks that shown[first, first + frames) are the frames of a banner of `text`: the text in
  // the widest style, one pixel further left each frame, black on the back colour.
  void ExpectFrames(size_t first, int frames, const std::string& text, TColor back) {
    ASSERT_LE(first + static_cast<size_t>(frames), recorder->shown.size());
    for (int k = 0; k < frames; ++k) {
      const auto& picture = recorder->shown[first + static_cast<size_t>(k)].picture;
      const TrayText frame = TrayGeometry(16).Banner(text, 16 - k);
      ASSERT_EQ(frame.x, 16 - k);
      ASSERT_EQ(picture.pixels, tray_picture::Reference(16, frame, clBlack, back)) << "frame " << k;
    }
  }

  std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
  RecordingBackend* recorder;
  int bannersDone = 0;
};

TEST_F(TrayBannerTest, BannerPlaysTenFramesPerAnsiByteAndSeventeenMoreThenRedrawsTheFigure) {
  // The offsets of the figure do not apply to banners.
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nPosX=3\r\nPosY=2\r\nBackColor=clRed\r\n");
  Start();
  struct Case {
    std::string text;
    int frames;
  } cases[] = {
      {"", 17},  // plain background only
      {"SYS", 47},
      {"→", 37},
      {"ｱｲ", 37},  // half-width katakana take one byte each
      {"35M → 120M", 127},
  };
  for (const Case& c : cases) {
    const size_t first = recorder->shown.size();
    const int done = bannersDone;
    StartBanner(c.text);
    ASSERT_TRUE(PumpUntil([&] { return bannersDone == done + 1; })) << c.text;
    // Every frame, then the figure that BannerDone drew again although it had not changed.
    ASSERT_EQ(recorder->shown.size() - first, static_cast<size_t>(c.frames) + 1) << c.text;
    ExpectFrames(first, c.frames, c.text, clRed);
    // The figure again, where PosX and PosY put it.
    const auto after = tray_picture::Read(recorder->shown.back().picture.pixels, 16, clRed);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text, "35") << c.text;
    EXPECT_EQ(*after, tray_picture::Read(tray_picture::Reference(16, TrayGeometry(16).Figure(35, 3, 2), clBlack, clRed), 16, clRed));
    EXPECT_EQ(form->TrayIcon->Tag(), 35);
  }
  EXPECT_EQ(platform->LiveIcons(), 1u);
}

TEST_F(TrayBannerTest, BannersAtTheSameTimeEachEndWithTheirOwnBannerDone) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=5\r\n");
  Start();
  const size_t first = recorder->shown.size();
  StartBanner("SYS");
  StartBanner("CPU 使用率");
  ASSERT_TRUE(PumpUntil([&] { return bannersDone == 2; }));
  size_t frames = 0, appIcons = 0;
  for (size_t i = first; i < recorder->shown.size(); ++i)
    (recorder->shown[i].applicationIcon ? appIcons : frames)++;
  EXPECT_EQ(frames, 47u + 117u);
  EXPECT_EQ(appIcons, 2u);
  EXPECT_TRUE(recorder->shown.back().applicationIcon);
}

TEST_F(TrayBannerTest, ResultBannerFollowsTheRunAndPeriodicRefreshResumesAfterIt) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nBackColor=clSilver\r\n[Defrag]\r\nValue=4\r\n");
  Start();
  memory->onQuery = [this] {
    if (blocks.Commits() > 0) memory->status.availPhys = 120 * MB;
  };
  const size_t first = recorder->shown.size();
  form->M_SetValue->Click();
  EXPECT_FALSE(form->SystemProbe->AutoRefresh());
  ASSERT_TRUE(PumpUntil([&] { return form->SystemProbe->AutoRefresh(); }));
  // Four progress pictures, the banner, the new figure.
  std::vector<std::string> progress;
  for (size_t i = first; i < first + 4; ++i) progress.push_back(TextOf(recorder->shown[i]));
  EXPECT_EQ(progress, (std::vector<std::string>{"24", "50", "76", "100"}));
  ASSERT_EQ(recorder->shown.size() - first, 4u + 127u + 1u);
  ExpectFrames(first + 4, 127, "35M → 120M", clSilver);
  EXPECT_EQ(TextOf(recorder->shown.back()), "120");
  const int queries = memory->queries;
  platform->Advance(2000);
  EXPECT_EQ(memory->queries, queries + 1);
}

TEST_F(TrayBannerTest, BannerStillPlayingWhenTheApplicationEndsStopsWithoutDrawing) {
  Start();
  const size_t first = recorder->shown.size();
  StartBanner("35M → 120M");
  ASSERT_TRUE(PumpUntil([&] { return recorder->shown.size() >= first + 3; }));
  size_t iconsBefore;
  {
    std::lock_guard lock(log->mutex);
    iconsBefore = static_cast<size_t>(std::count(log->events.begin(), log->events.end(), "icon"));
  }
  app.reset();  // as at the end of the program: forms and backend go
  form = nullptr;
  EXPECT_EQ(bannersDone, 0) << "BannerDone ran on a form being destroyed";
  std::lock_guard lock(log->mutex);
  auto gone = std::find(log->events.begin(), log->events.end(), "tray deleted");
  ASSERT_NE(gone, log->events.end());
  EXPECT_EQ(std::find_if(gone, log->events.end(),
                         [](const std::string& e) { return e != "tray deleted"; }),
            log->events.end())
      << "drawn after the tray icon went";
  const auto icons =
      static_cast<size_t>(std::count(log->events.begin(), log->events.end(), "icon"));
  EXPECT_LT(icons, iconsBefore + 127) << "the banner played to its end";
}

class TrayCommandLineTest : public TrayBannerTest {};

TEST_F(TrayCommandLineTest, ProgressShowsInTheTrayAndNoResultFollows) {
  Start({"Velmora.exe", "8"});
  EXPECT_TRUE(app->Terminated());
  // From the figure chosen at start (none: the application icon) on.
  std::vector<std::string> texts;
  for (const auto& icon : recorder->shown) texts.push_back(TextOf(icon));
  auto chosen = std::find(texts.begin(), texts.end(), "<app icon>");
  EXPECT_EQ(std::vector<std::string>(chosen, texts.end()),
            (std::vector<std::string>{"<app icon>", "12", "24", "38", "50", "62", "76", "88",
                                      "100"}));
  ASSERT_NE(platform->TheTrayEntry(), nullptr);
  ASSERT_EQ(platform->TheTrayEntry()->balloons.size(), 1u);
  EXPECT_EQ(platform->TheTrayEntry()->balloons[0].title, "Velmora");
  for (int i = 0; i < 50; ++i) app->ProcessMessages();
  EXPECT_EQ(recorder->shown.size(), texts.size()) << "a banner is playing";
}

}  // namespace
