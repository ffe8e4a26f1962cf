// The tray menu and the pop-up meter on the real Win32 API give back every GDI and USER object
// they make: a thousand menus opened and closed and a thousand shows and hides of the window
// leave the counts where they started. The figures are printed for the record. Run inside a
// Wine virtual desktop (the test script does): outside one, every show and hide of a window
// waits on the X server, and hides can stall for good without a window manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/main_form.h"
#include "framework/conversions.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "win32/key_names.h"
#include "tests/unit/win32_main_form_fixture.h"
#include "win32/win32_backend.h"

namespace {

struct Objects {
  long gdi, user;
};

Objects Alive() {
  return {Win32Backend::Counts().gdi.load(), Win32Backend::Counts().user.load()};
}

class InteractiveHandlesWin32Test : public Win32MainFormTest {
 protected:
  InteractiveHandlesWin32Test() {
    CreateMainForm();
    app.ProcessMessages();
  }
};

TEST_F(InteractiveHandlesWin32Test, ThousandMenusOpenedAndClosedLeaveNoObjectBehind) {
  // Each menu is closed by a timer tick that its own modal loop serves.
  int opened = 0;
  form->TrayMenu->OnPopup = [&](TObject* s) {
    form->TrayMenuPopup(s);
    ++opened;
  };
  TimerHandle closer = app.Platform().CreateTimer(1, [] { EndMenu(); });
  form->TrayMenu->Popup(10, 10);  // the first one makes the fonts and caches that stay
  const Objects before = Alive();
  const DWORD start = GetTickCount();
  for (int i = 0; i < 1000; ++i) form->TrayMenu->Popup(10 + i % 100, 10);
  const DWORD elapsed = GetTickCount() - start;
  app.ProcessMessages();
  app.Platform().DestroyTimer(closer);
  const Objects after = Alive();
  std::printf("1000 menus: gdi %ld -> %ld, user %ld -> %ld, %lu ms\n", before.gdi, after.gdi,
              before.user, after.user, static_cast<unsigned long>(elapsed));
  EXPECT_EQ(opened, 1001);
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}

TEST_F(InteractiveHandlesWin32Test, ThousandShowsAndHidesOfTheMeterLeaveNoObjectBehind) {
  for (bool transparent : {false, true}) {
    form->HookHotKeyHotKey(form->HookHotKey, 2);  // shown and painted once: fonts are made
    UpdateWindow(reinterpret_cast<HWND>(form->Handle()));
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    const Objects before = Alive();
    for (int i = 0; i < 1000; ++i) {
      form->HookHotKeyHotKey(form->HookHotKey, 2);
      ASSERT_TRUE(form->Visible());
      UpdateWindow(reinterpret_cast<HWND>(form->Handle()));  // erase and paint now
      form->HookHotKeyHotKey(form->HookHotKey, 2);
      if (i % 100 == 0) app.ProcessMessages();
    }
    app.ProcessMessages();
    const Objects after = Alive();
    std::printf("1000 shows (transparent %d): gdi %ld -> %ld, user %ld -> %ld\n", transparent,
                before.gdi, after.gdi, before.user, after.user);
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.user, before.user);
    if (!transparent) {
      // The next round on the wallpaper.
      const std::string settings = "[Window]\r\nTransparent=1\r\n";
      delete form;
      FILE* f = _wfopen(ini.c_str(), L"wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(settings.data(), 1, settings.size(), f);
      std::fclose(f);
      TMainFormSystem system;
      system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory,
                                   std::make_shared<FakeDynData>(), nullptr};
      system.blocks = &blocks;
      form = new TMainForm(&app, system);
      form->AfterConstruction();
      ASSERT_TRUE(form->Transparent());
    }
  }
}

TEST(KeyNamesWin32Test, EveryKeyReadsBackAsItselfWithTheLayoutsNames) {
  const TKeyNameHook saved = KeyNameHook;
  KeyNameHook = LayoutKeyName;
  // The keypad's operators, named by the layout with more than one character, have names of
  // the program's own.
  EXPECT_EQ(ShortCutToText(scCtrl | 0x6A), "Ctrl+Num *");
  EXPECT_EQ(ShortCutToText(scCtrl | 0x6F), "Ctrl+Num /");
  for (int vk = 1; vk <= 255; ++vk) {
    if ((vk >= VK_SHIFT && vk <= VK_MENU) || (vk >= VK_LSHIFT && vk <= VK_RMENU)) continue;
    for (TShortCut mods : {TShortCut(scCtrl | scAlt), TShortCut(scShift | scCtrl)}) {
      const auto code = static_cast<TShortCut>(mods | vk);
      const std::string text = ShortCutToText(code);
      EXPECT_EQ(TextToShortCut(text), code) << vk << " stored as " << text;
    }
  }
  // Punctuation keys the layout names with one character keep those names.
  int named = 0;
  for (int vk = 0xBA; vk <= 0xE2; ++vk) {
    const std::string name = LayoutKeyName(static_cast<uint8_t>(vk));
    if (name.size() == 1 && ShortCutToText(static_cast<TShortCut>(scCtrl | scAlt | vk)) == "Ctrl+Alt+" + name)
      ++named;
  }
  EXPECT_GT(named, 5) << "the layout named no punctuation key";
  KeyNameHook = saved;
}

}  // namespace
