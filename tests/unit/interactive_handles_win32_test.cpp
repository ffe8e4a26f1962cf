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

TEST(KeyNamesWin32Test, LayoutNamesOfOneCharacterRoundTripAndLongerOnesAreNone) {
  const TKeyNameHook saved = KeyNameHook;
  KeyNameHook = LayoutKeyName;
  // The keypad's operators are named by the layout with more than one character.
  for (uint8_t vk : {0x6A, 0x6B, 0x6D, 0x6E, 0x6F})
    EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(scCtrl | vk)), "") << int(vk);
  // Every punctuation key the layout names with one character reads back as the same key.
  int named = 0;
  for (int vk = 0xBA; vk <= 0xE2; ++vk) {
    const std::string name = LayoutKeyName(static_cast<uint8_t>(vk));
    const std::string text = ShortCutToText(static_cast<TShortCut>(scCtrl | scAlt | vk));
    if (text.empty()) continue;
    ++named;
    EXPECT_EQ(text, "Ctrl+Alt+" + name) << vk;
    const TShortCut back = TextToShortCut(text);
    // Two keys may share a name; the first code with it is read.
    EXPECT_EQ(LayoutKeyName(static_cast<uint8_t>(back & 0xFF)), name) << vk;
    EXPECT_EQ(back & 0xFF00, scCtrl | scAlt) << vk;
  }
  EXPECT_GT(named, 5) << "the layout named no punctuation key";
  KeyNameHook = saved;
}

}  // namespace
