// Drawing the tray picture on the real Win32 API leaks no GDI or USER object: after thousands
// of changing figures and a few banners the objects alive are exactly where they were after
// the warm-up. The backend's own count sees every object it makes (the device contexts and
// brushes of each drawing included); the system's count is read too, for runs on Windows.
// Slow under Wine (its tray takes about 13 ms for each change of picture): the test script runs
// it as a step of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/main_form.h"
#include "app/tray_thread.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
#include "win32/win32_backend.h"

namespace {

struct GuiObjects {
  long gdi, user;          // what our backend created and has not destroyed
  long gdiMade, userMade;  // what it has made in all
  DWORD sysGdi, sysUser;   // what the system says (always 0 under Wine)
};

GuiObjects Alive() {
  HandleCounts& counts = Win32Backend::Counts();
  return {counts.gdi.load(), counts.user.load(), counts.gdiMade.load(), counts.userMade.load(),
          GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
          GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
}

TEST(TrayHandlesWin32Test, RedrawsAndBannersGiveBackEveryObject) {
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  const std::filesystem::path ini =
      std::filesystem::path(app.Platform().ExecutablePath()).replace_extension(".ini");
  std::filesystem::remove(ini);

  auto memory = std::make_shared<FakeMemory>();
  memory->status.totalPhys = 512ll << 20;
  memory->status.availPhys = 100ll << 20;
  auto cpu = std::make_shared<FakeCpuTimes>();
  int64_t clock = 0;
  cpu->next = [&] {
    clock += 1000;
    return CpuTimes{clock / 4, clock};
  };
  FakeMemoryBlocks blocks;
  TMainFormSystem system;
  system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory,
                               std::make_shared<FakeDynData>(), nullptr};
  system.blocks = &blocks;
  TMainForm* form = CreateForm<TMainForm>(system);
  form->M_Mem->Click();  // the free-memory figure, drawn as a number
  // Warm-up: both fonts of the figure (up to two digits, and three or more) are made once and
  // kept for the program's life.
  for (int64_t mb : {5, 150, 1200}) {
    memory->status.availPhys = mb << 20;
    form->SystemProbe->Refresh();
  }
  app.ProcessMessages();
  const GuiObjects before = Alive();

  for (int i = 0; i < 10000; ++i) {
    // A reading other than the last at every refresh, so that each one draws: numbers of one to
    // three digits, and between them gigabytes in four characters.
    const int64_t mb = i % 2 ? 1024 + i / 2 % 90 * 103 : i % 1000;
    memory->status.availPhys = static_cast<uint64_t>(mb) << 20;
    form->SystemProbe->Refresh();
    if (i % 500 == 0) app.ProcessMessages();
  }
  for (const char* text : {"SYS", "", "MEM"}) {
    const auto end = TrayThread::Play(*form, text, [&](TObject* s) { form->BannerDone(s); });
    // A banner of three characters takes about 1.4 s; a stuck one must not hang the run.
    const DWORD start = GetTickCount();
    while (!end->Ended() && GetTickCount() - start < 20000) {
      if (!app.CheckSynchronize()) Sleep(1);
    }
    ASSERT_TRUE(end->Ended()) << "banner \"" << text << "\" did not end within 20 s";
  }
  form->SystemProbe->Refresh();
  app.ProcessMessages();
  const GuiObjects after = Alive();

  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
  EXPECT_EQ(after.sysGdi, before.sysGdi);
  EXPECT_EQ(after.sysUser, before.sysUser);
  EXPECT_GT(before.gdi, 0);  // the two tray bitmaps at least: the counting is live
  // Each of the 10000 redraws made at least one device context and one icon, and gave them back.
  EXPECT_GE(after.gdiMade - before.gdiMade, 10000);
  EXPECT_GE(after.userMade - before.userMade, 10000);
  std::printf("GUI objects alive before/after: GDI %ld/%ld, USER %ld/%ld; made meanwhile: GDI %ld, "
              "USER %ld; system count GDI %lu/%lu, USER %lu/%lu\n",
              before.gdi, after.gdi, before.user, after.user, after.gdiMade - before.gdiMade,
              after.userMade - before.userMade, static_cast<unsigned long>(before.sysGdi),
              static_cast<unsigned long>(after.sysGdi), static_cast<unsigned long>(before.sysUser),
              static_cast<unsigned long>(after.sysUser));

  delete form;
  std::filesystem::remove(ini);
}

}  // namespace
