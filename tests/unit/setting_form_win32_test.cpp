// The settings dialog on the real Win32 API with a running main form: it opens and closes
// 200 times leaving the backend's GDI and USER objects where they were, and how long it takes
// from the command to the dialog on screen. With VELMORA_SCREENSHOT_DIR set it also shows each
// of the six pages in turn for a screenshot taken from outside: it writes page-N.ready when
// page N shows and waits for page-N.done.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
#include "settings/setting_form.h"
#include "settings/show_setting_form.h"
#include "tests/unit/win32_main_form_fixture.h"
#include "win32/win32_backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class SettingFormWin32Test : public Win32MainFormTest {
 protected:
  SettingFormWin32Test() {
    CreateMainForm();
    app.ProcessMessages();
  }

  // The dialog open now, or nullptr.
  TSettingForm* OpenDialog() {
    for (int i = 0; i < app.ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TSettingForm*>(app.Components(i))) return f;
    return nullptr;
  }

  // Opens the dialog; step runs from a 1 ms timer while it is open, until it returns false.
  void Open(const std::function<bool(TSettingForm&)>& step) {
    TTimer timer(form);
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
      TSettingForm* dialog = OpenDialog();
      if (dialog && dialog->Visible() && !step(*dialog) && dialog->ModalResult == mrNone)
        dialog->ModalResult = mrCancel;
    });
    ShowSettingsDialog();
  }
};

TEST_F(SettingFormWin32Test, OpeningAndClosing200TimesGivesBackEveryObject) {
  Open([](TSettingForm&) { return false; });  // the dialog font is made once and kept
  const long gdi = Win32Backend::Counts().gdi, user = Win32Backend::Counts().user;
  std::vector<double> toScreenMs;
  for (int i = 0; i < 200; ++i) {
    const auto start = Clock::now();
    bool seen = false;
    Open([&](TSettingForm& dialog) {
      if (!seen && IsWindowVisible(reinterpret_cast<HWND>(dialog.Handle()))) {
        seen = true;
        toScreenMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      return false;
    });
  }
  EXPECT_EQ(Win32Backend::Counts().gdi, gdi);
  EXPECT_EQ(Win32Backend::Counts().user, user);
  ASSERT_EQ(toScreenMs.size(), 200u);
  std::sort(toScreenMs.begin(), toScreenMs.end());
  std::printf("settings dialog on screen after: median %.1f ms, slowest %.1f ms (USER %ld, GDI %ld before and after)\n",
              toScreenMs[100], toScreenMs.back(), user, gdi);
}

TEST_F(SettingFormWin32Test, ShowsEachPageForAScreenshot) {
  const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
  if (!dir) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
  std::ofstream(ini) << "[HotKey]\nHK_Defrag=Ctrl+Alt+D\n[Defrag]\nAutoTime=20\n";
  int page = 0;
  bool waiting = false;
  Clock::time_point deadline;
  Open([&](TSettingForm& dialog) {
    const fs::path done = fs::path(dir) / ("page-" + std::to_string(page) + ".done");
    if (waiting) {
      if (!fs::exists(done) && Clock::now() < deadline) return true;
      waiting = false;
      ++page;
    }
    if (page == 6) return false;
    // The user's way to a page: the arrow keys in the tree.
    dialog.TreeView->SetFocus();
    if (page > 0) SendMessageW(reinterpret_cast<HWND>(dialog.TreeView->Handle()), WM_KEYDOWN, VK_DOWN, 0);
    UpdateWindow(reinterpret_cast<HWND>(dialog.Handle()));
    std::ofstream(fs::path(dir) / ("page-" + std::to_string(page) + ".ready")) << page;
    waiting = true;
    deadline = Clock::now() + std::chrono::seconds(20);
    return true;
  });
  EXPECT_EQ(page, 6);
}

}  // namespace
