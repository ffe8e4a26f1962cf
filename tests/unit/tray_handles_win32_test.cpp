// Drawing the tray picture on the real Win32 API leaks no GDI or USER object: after thousands
// of changing figures and a few banners the objects alive are back where they started.
// Slow under Wine (its tray takes about 13 ms for each change of picture): the test script runs
// it as a step of its own.
#include <windows.h>

#include <gtest/gtest.h>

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
  DWORD sysGdi, sysUser;   // what the system says (always 0 under Wine)
};

GuiObjects Alive() {
  HandleCounts& counts = Win32Backend::Counts();
  return {counts.gdi.load(), counts.user.load(),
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
  app.ProcessMessages();
  const GuiObjects before = Alive();

  for (int i = 0; i < 10000; ++i) {
    memory->status.availPhys = static_cast<int64_t>(i % 1500) << 20;  // 1 to 4 digits
    form->SystemProbe->Refresh();
    if (i % 500 == 0) app.ProcessMessages();
  }
  for (const char* text : {"SYS", "", "MEM"}) {
    TThread::WaitForEnd(TrayThread::Play(text, [&](TObject* s) { form->BannerDone(s); }));
  }
  form->SystemProbe->Refresh();
  app.ProcessMessages();
  const GuiObjects after = Alive();

  EXPECT_NEAR(after.gdi, before.gdi, 2);
  EXPECT_NEAR(after.user, before.user, 2);
  EXPECT_NEAR(static_cast<long>(after.sysGdi), static_cast<long>(before.sysGdi), 4);
  EXPECT_NEAR(static_cast<long>(after.sysUser), static_cast<long>(before.sysUser), 4);
  EXPECT_GT(before.gdi, 0);  // the two tray bitmaps at least: the counting is live

  delete form;
  std::filesystem::remove(ini);
}

}  // namespace
