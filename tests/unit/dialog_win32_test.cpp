// Dialogs on the real Win32 API: frame, client size and placement, the modal loop with the
// system's dialog keyboard handling, and the windows and fonts given back after closing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/dialog_form.h"
#include "framework/dpi.h"
#include "framework/timer.h"
#include "win32/win32_backend.h"

namespace {

HWND AsHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

class DialogWin32Test : public ::testing::Test {
 protected:
  DialogWin32Test() : app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr))) {}

  // Runs the steps one after another from a timer while the dialog is shown modally, each
  // after the messages the previous one caused have been served.
  int RunModal(TDialogForm& form, std::vector<std::function<void()>> steps) {
    TTimer timer(&app);
    timer.SetInterval(30);
    size_t next = 0;
    timer.SetOnTimer([&](TObject*) {
      if (next < steps.size()) steps[next++]();
      else if (form.ModalResult == mrNone) form.ModalResult = -1;  // the steps left it open
    });
    return form.ShowModal();
  }

  TApplication app;
};

TEST_F(DialogWin32Test, DialogHasAFixedFrameAndItsClientSizeCentredOnTheScreen) {
  TDialogForm form(&app, "設定", 373, 158);
  HWND hwnd = AsHwnd(form.Handle());
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT client{}, window{};
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(client.right, ScaleToScreen(373));
  EXPECT_EQ(client.bottom, ScaleToScreen(158));
  const int width = window.right - window.left, height = window.bottom - window.top;
  EXPECT_NEAR(window.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, 1);
  EXPECT_NEAR(window.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 1);
  wchar_t caption[16] = {};
  GetWindowTextW(hwnd, caption, 16);
  EXPECT_STREQ(caption, L"設定");
}

// Moved to a monitor of twice the scale, the dialog takes the frame the system suggests and
// lays its controls out again at that resolution, with the dialog font made for it.
TEST_F(DialogWin32Test, AMoveToAMonitorOfAnotherScaleLaysTheDialogOutAgain) {
  TDialogForm form(&app, "設定", 200, 100);
  TButton ok(&form, form.Handle(), {40, 70, 75, 25}, "OK");
  TComboBox list(&form, form.Handle(), {8, 8, 120, 20});
  HWND hwnd = AsHwnd(form.Handle());
  auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  };
  const int heightBefore = fontHeight(AsHwnd(ok.Handle()));
  const int dpi = 2 * ScreenDpi();
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT suggested{window.left, window.top, window.left + 2 * (window.right - window.left),
                 window.top + 2 * (window.bottom - window.top)};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form.Dpi(), dpi);
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.right - window.left, suggested.right - suggested.left);
  EXPECT_EQ(window.bottom - window.top, suggested.bottom - suggested.top);
  RECT button{};
  GetWindowRect(AsHwnd(ok.Handle()), &button);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, ScaleForDpi(40, dpi));
  EXPECT_EQ(button.top, ScaleForDpi(70, dpi));
  EXPECT_EQ(button.right - button.left, ScaleForDpi(75, dpi));
  EXPECT_EQ(button.bottom - button.top, ScaleForDpi(25, dpi));
  EXPECT_NEAR(fontHeight(AsHwnd(ok.Handle())), 2 * heightBefore, 1);
  // The list a drop-down list opens keeps its room below it.
  RECT dropped{};
  SendMessageW(AsHwnd(list.Handle()), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GE(dropped.bottom - dropped.top, ScaleForDpi(120, dpi));
}

// A key pressed and let go where the focus is.
void PostKeyPress(UINT vk) {
  PostMessageW(GetFocus(), WM_KEYDOWN, vk, 0);
  PostMessageW(GetFocus(), WM_KEYUP, vk, 0xC0000000);
}

TEST_F(DialogWin32Test, KeyboardMovesTheFocusAndEnterPressesTheDefaultButton) {
  TForm owner(&app);
  TDialogForm form(&app, "Keys", 200, 100);
  TCheckBox check(&form, form.Handle(), {8, 8, 100, 17}, "Check");
  TButton ok(&form, form.Handle(), {40, 70, 75, 25}, "OK");
  TButton cancel(&form, form.Handle(), {120, 70, 75, 25}, "Cancel");
  ok.Default = true;
  ok.ModalResult = mrOk;
  cancel.ModalResult = mrCancel;
  bool ownerDisabled = false;
  std::vector<HWND> focus;
  int result = RunModal(form, {
      [&] {
        ownerDisabled = !IsWindowEnabled(AsHwnd(owner.Handle()));
        check.SetFocus();
      },
      [&] { PostKeyPress(VK_TAB); },
      [&] { focus.push_back(GetFocus()); PostKeyPress(VK_TAB); },
      [&] { focus.push_back(GetFocus()); PostKeyPress(VK_TAB); },
      [&] { focus.push_back(GetFocus()); PostKeyPress(VK_SPACE); },
      [&] { focus.push_back(GetFocus()); PostKeyPress(VK_RETURN); },
  });
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(AsHwnd(owner.Handle())));
  ASSERT_EQ(focus.size(), 4u);
  EXPECT_EQ(focus[0], AsHwnd(ok.Handle()));
  EXPECT_EQ(focus[1], AsHwnd(cancel.Handle()));
  EXPECT_EQ(focus[2], AsHwnd(check.Handle()));  // round again
  EXPECT_TRUE(check.Checked());  // Space ticked it
  EXPECT_EQ(result, mrOk);       // Enter on a check box: the default button
  EXPECT_FALSE(IsWindowVisible(AsHwnd(form.Handle())));
}

// A task that runs inside the dialog's loop and lets messages through itself (an optimisation
// does, between its blocks) leaves the dialog its keyboard: Tab moves on, Esc cancels.
TEST_F(DialogWin32Test, KeysReachTheDialogAlsoThroughALoopRunInsideIt) {
  TDialogForm form(&app, "Keys", 200, 100);
  TCheckBox check(&form, form.Handle(), {8, 8, 100, 17}, "Check");
  TButton ok(&form, form.Handle(), {40, 70, 75, 25}, "OK");
  TButton cancel(&form, form.Handle(), {120, 70, 75, 25}, "Cancel");
  cancel.Cancel = true;
  cancel.ModalResult = mrCancel;
  HWND focused = nullptr;
  int result = RunModal(form, {
      [&] { check.SetFocus(); },
      [&] {
        PostKeyPress(VK_TAB);
        app.ProcessMessages();
        focused = GetFocus();
        PostKeyPress(VK_ESCAPE);
        app.ProcessMessages();
      },
  });
  EXPECT_EQ(focused, AsHwnd(ok.Handle())) << "Tab went by the dialog";
  EXPECT_EQ(result, mrCancel) << "Esc went by the dialog";
}

TEST_F(DialogWin32Test, CloseBoxAndControlNotificationsReachTheProgram) {
  TDialogForm form(&app, "Close", 200, 150);
  TPanel page(&form, form.Handle(), {0, 0, 200, 100});
  TTrackBar bar(&form, page.Handle(), {8, 8, 150, 41}, 20, 2);
  TComboBox combo(&form, page.Handle(), {8, 60, 120, 20});
  combo.AddItem("one");
  combo.AddItem("two");
  bar.SetMax(100);
  int barChanges = 0, comboChanges = 0;
  bar.OnChange = [&](TObject*) { ++barChanges; };
  combo.OnChange = [&](TObject*) { ++comboChanges; };
  int result = RunModal(form, {
      [&] { SendMessageW(AsHwnd(bar.Handle()), WM_KEYDOWN, VK_RIGHT, 0); },
      [&] {
        combo.SetItemIndex(0);  // by program: not reported
        SendMessageW(AsHwnd(combo.Handle()), WM_KEYDOWN, VK_DOWN, 0);
      },
      [&] { PostMessageW(AsHwnd(form.Handle()), WM_SYSCOMMAND, SC_CLOSE, 0); },
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_GE(barChanges, 1);
  EXPECT_EQ(bar.Position(), 1);
  EXPECT_EQ(comboChanges, 1);
  EXPECT_EQ(combo.Text(), "two");
}

TEST_F(DialogWin32Test, OpeningAndClosingADialogGivesBackEveryObject) {
  auto once = [&] {
    TDialogForm form(&app, "Sample", 200, 150);
    TPanel page(&form, form.Handle(), {0, 0, 200, 100});
    TButton ok(&form, form.Handle(), {40, 110, 75, 25}, "OK");
    new TTreeView(&form, page.Handle(), {8, 8, 100, 80});
    new THotKey(&form, page.Handle(), {110, 8, 80, 18});
    ok.ModalResult = mrOk;
    RunModal(form, {[&] { PostMessageW(AsHwnd(ok.Handle()), BM_CLICK, 0, 0); }});
  };
  once();  // the dialog font is made once and kept
  const long gdi = Win32Backend::Counts().gdi, user = Win32Backend::Counts().user;
  for (int i = 0; i < 20; ++i) once();
  EXPECT_EQ(Win32Backend::Counts().gdi, gdi);
  EXPECT_EQ(Win32Backend::Counts().user, user);
}

}  // namespace
