// The link label on the real Win32 API: the pointer entering and leaving as Windows reports
// mouse moves (with and without the capture a press takes), the click that reaches the shell,
// and windows and fonts given back however the label goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/light_label.h"
#include "framework/form.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {

class LightLabelWin32Test : public testing::Test {
 protected:
  LightLabelWin32Test() : app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr))) {
    Win32Backend::shellExecuteHookForTests = [this](HWND, const std::wstring&,
                                                    const std::wstring& file, const std::wstring&,
                                                    int) { opened.push_back(Narrow(file)); };
  }
  ~LightLabelWin32Test() override { Win32Backend::shellExecuteHookForTests = nullptr; }

  TLightLabel* NewLabel(TForm* form) {
    auto* label = new TLightLabel(form);
    label->Caption = "dev@velmora.org";
    label->Left = 46;
    label->Top = 66;
    label->Width = 108;
    label->Height = 12;
    label->JumpType = jtMail;
    label->JumpTo = "dev@velmora.org";
    label->CreateWindowOn(form->Handle());
    return label;
  }

  static void Mouse(HWND hwnd, UINT msg, int x, int y) {
    SendMessageW(hwnd, msg, 0, MAKELPARAM(x, y));
  }

  TApplication app;
  std::vector<std::string> opened;
};

TEST_F(LightLabelWin32Test, PointerMovesBecomeEnterAndLeaveAndAClickReachesTheShell) {
  TForm form(&app);
  TLightLabel* label = NewLabel(&form);
  HWND hwnd = reinterpret_cast<HWND>(label->Handle());
  ASSERT_NE(hwnd, nullptr);

  Mouse(hwnd, WM_MOUSEMOVE, 5, 5);
  EXPECT_TRUE(label->Hover());
  EXPECT_TRUE(label->Font.Underline);

  // Pressed, dragged off (the capture brings the move from outside) and released there.
  Mouse(hwnd, WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(GetCapture(), hwnd);
  EXPECT_EQ(label->Font.Color, clRed);
  Mouse(hwnd, WM_MOUSEMOVE, 300, 5);
  EXPECT_FALSE(label->Hover());
  Mouse(hwnd, WM_LBUTTONUP, 300, 5);
  EXPECT_NE(GetCapture(), hwnd);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(label->Font.Color, clBlue);

  Mouse(hwnd, WM_MOUSEMOVE, 5, 5);
  Mouse(hwnd, WM_LBUTTONDOWN, 5, 5);
  Mouse(hwnd, WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:dev@velmora.org"});

  // The pointer left for good (it is not over the label, wherever it is).
  SetCursorPos(1000, 1000);
  Mouse(hwnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(label->Hover());
  EXPECT_FALSE(label->Font.Underline);
}

TEST_F(LightLabelWin32Test, LabelsGiveBackTheirWindowsAndFontsWhicheverGoesFirst) {
  HandleCounts& counts = Win32Backend::Counts();
  const long gdi = counts.gdi, user = counts.user;
  for (int i = 0; i < 200; ++i) {
    auto* form = new TForm(&app);
    TLightLabel* label = NewLabel(form);
    HWND hwnd = reinterpret_cast<HWND>(label->Handle());
    Mouse(hwnd, WM_MOUSEMOVE, 5, 5);  // a font for each look
    Mouse(hwnd, WM_LBUTTONDOWN, 5, 5);
    Mouse(hwnd, WM_LBUTTONUP, 300, 5);
    if (i % 2) delete label;  // the label first, or with its form
    delete form;
  }
  EXPECT_EQ(counts.gdi, gdi);
  EXPECT_EQ(counts.user, user);
}

}  // namespace
