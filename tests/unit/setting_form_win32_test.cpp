// The settings dialog on the real Win32 API with a running main form: it opens and closes
// 200 times leaving the backend's GDI and USER objects where they were, and how long it takes
// from the command to the dialog on screen.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
#include "settings/setting_form.h"
#include "tests/unit/win32_main_form_fixture.h"
#include "texts/texts.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
// A callback's calling convention is __stdcall on 32-bit Windows, which a lambda does not have.
BOOL CALLBACK CollectSettingChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

using Clock = std::chrono::steady_clock;

// How wide text is in the font the window draws with.
int TextWidthIn(HWND window, const std::wstring& text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

std::wstring WindowText(HWND window) {
  wchar_t text[64] = {};
  return std::wstring(text, GetWindowTextW(window, text, 64));
}

class SettingFormWin32Test : public Win32MainFormTest {
 protected:
  SettingFormWin32Test() {
    memory->status.totalPhys = 131072ll << 20;  // 128 GB: far more than one run takes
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
    form->SettingsDialog();
  }

  enum class Closed { ByTheSteps, Left };
  // Opens the dialog and runs the steps from timer ticks, each once the messages the one before
  // caused are served (nothing but timers waiting, and some milliseconds gone, as a busy machine
  // may hand out a tick first); a dialog still open half a second after the last step is
  // cancelled.
  Closed Run(std::vector<std::function<void(TSettingForm&)>> steps) {
    constexpr DWORD kSettleMs = 30, kLastStepMs = 500;
    size_t next = 0;
    bool left = false;
    DWORD previous = GetTickCount();
    Open([&](TSettingForm& dialog) {
      const DWORD since = GetTickCount() - previous;
      const bool settled = HIWORD(GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) == 0 && since >= kSettleMs;
      if (next < steps.size()) {
        if (!settled) return true;
        steps[next++](dialog);
        previous = GetTickCount();
        return true;
      }
      if (!settled || since < kLastStepMs) return true;
      left = true;
      return false;
    });
    return left ? Closed::Left : Closed::ByTheSteps;
  }

  std::string Settings() const {
    std::ifstream in(ini, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

// A key as the keyboard gives it: to the window with the focus, through the dialog's loop.
void PressKey(UINT vk) {
  PostMessageW(GetFocus(), WM_KEYDOWN, vk, 1);
  PostMessageW(GetFocus(), WM_KEYUP, vk, 0xC0000001);
}

// Enter presses OK and Esc キャンセル from every control that has no use for the key itself, as
// in any dialog; a focused button takes Enter for itself.
TEST_F(SettingFormWin32Test, EnterPressesOkAndEscCancelsFromTheControls) {
  const std::string settings = "[TrayIcon]\r\nTrayInfo=3\r\n[Defrag]\r\nAutoTime=20\r\n";
  struct KeyCase {
    const char* focus;
    int page;  // reached with the arrow keys in the tree
    TWinControl* (*control)(TSettingForm&);
    UINT key;
    bool stores;
  };
  const KeyCase cases[] = {
      {"tree", 0, [](TSettingForm& d) -> TWinControl* { return d.TreeView; }, VK_RETURN, true},
      {"tree", 0, [](TSettingForm& d) -> TWinControl* { return d.TreeView; }, VK_ESCAPE, false},
      {"amount bar", 0, [](TSettingForm& d) -> TWinControl* { return d.Track_DefragValue; }, VK_RETURN, true},
      {"spin edit", 1, [](TSettingForm& d) -> TWinControl* { return d.E_AutoTime; }, VK_RETURN, true},
      {"spin edit", 1, [](TSettingForm& d) -> TWinControl* { return d.E_AutoTime; }, VK_ESCAPE, false},
      {"hotkey entry", 3, [](TSettingForm& d) -> TWinControl* { return d.HK_Defrag; }, VK_RETURN, true},
      {"design combo", 4, [](TSettingForm& d) -> TWinControl* { return d.ComboBox_Design; }, VK_RETURN, true},
      {"check box", 5, [](TSettingForm& d) -> TWinControl* { return d.Chk_Result; }, VK_RETURN, true},
      {"キャンセル", 0, [](TSettingForm& d) -> TWinControl* { return d.B_Cancel; }, VK_RETURN, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + (c.key == VK_RETURN ? " + Enter" : " + Esc"));
    std::ofstream(ini, std::ios::binary) << settings;
    std::vector<std::function<void(TSettingForm&)>> steps(static_cast<size_t>(c.page), [](TSettingForm&) {
      PressKey(VK_DOWN);
    });
    steps.push_back([&](TSettingForm& d) { c.control(d)->SetFocus(); });
    steps.push_back([&](TSettingForm&) { PressKey(c.key); });
    EXPECT_EQ(Run(steps), Closed::ByTheSteps);
    const std::string file = Settings();
    if (c.stores) {
      EXPECT_NE(file.find("ResultFlag=1"), std::string::npos) << file;
      EXPECT_NE(file.find("AutoTime=20"), std::string::npos) << file;
    } else {
      EXPECT_EQ(file, settings);
    }
  }
}

// Enter in the dropped-down list picks its item and closes the list, not the dialog.
TEST_F(SettingFormWin32Test, EnterInTheDroppedDownListPicksTheItem) {
  std::string picked;
  Closed closed = Run({
      [](TSettingForm&) {
        for (int i = 0; i < 4; ++i) PressKey(VK_DOWN);  // デザイン
      },
      [](TSettingForm& d) { d.ComboBox_Design->SetFocus(); },
      [](TSettingForm&) { PressKey(VK_F4); },
      [](TSettingForm&) { PressKey(VK_DOWN); },
      [](TSettingForm&) { PressKey(VK_RETURN); },
      [&](TSettingForm& d) { picked = d.ComboBox_Design->Text(); },
  });
  EXPECT_EQ(closed, Closed::Left);
  EXPECT_EQ(picked, TextOf(kDesignItemTexts[1]));
  EXPECT_FALSE(std::filesystem::exists(ini));
}

// The amount label holds the largest amount a run takes, whatever the file stores, in the
// dialog's own font, at the screen's resolution, between its bar and the group box's edge.
TEST_F(SettingFormWin32Test, AmountLabelHoldsTheLargestAmountBesideItsBar) {
  std::ofstream(ini) << "[Defrag]\nValue=131072\n";
  Open([](TSettingForm& dialog) {
    HWND label = reinterpret_cast<HWND>(dialog.L_DefragValue->Handle());
    EXPECT_EQ(dialog.L_DefragValue->Caption(), "1024MB");
    const int width = TextWidthIn(label, L"1024MB");
    RECT box{}, bar{}, inLabel{};
    GetWindowRect(label, &inLabel);
    GetWindowRect(reinterpret_cast<HWND>(dialog.Track_DefragValue->Handle()), &bar);
    GetWindowRect(GetParent(label), &box);  // the page, as wide as its group box
    EXPECT_LE(inLabel.left + width, box.right - 2) << "text " << width << " px wide";
    EXPECT_GE(inLabel.left, bar.right);
    return false;
  });
}

// Each spin edit shows the longest value it can hold, in its own font at the screen's
// resolution, on one line left of its arrows. The edit is multi-line (so that its text area can
// stop at the arrows) and wraps a text wider than that area out of sight.
TEST_F(SettingFormWin32Test, SpinEditsShowTheirLongestValuesWhole) {
  std::ofstream(ini) << "[Defrag]\nAutoMemory=32767\nAutoTime=10000\nAutoCPU=100\n"
                        "[TrayIcon]\nPosX=-16\nPosY=-16\n";
  Open([](TSettingForm& dialog) {
    const struct {
      const char* name;
      TEditUpDown* edit;
      const wchar_t* text;
    } cases[] = {{"E_AutoMemory", dialog.E_AutoMemory, L"32767"}, {"E_AutoTime", dialog.E_AutoTime, L"10000"},
                 {"E_AutoCPU", dialog.E_AutoCPU, L"100"},         {"E_PosX", dialog.E_PosX, L"-16"},
                 {"E_PosY", dialog.E_PosY, L"-16"}};
    for (const auto& c : cases) {
      HWND edit = reinterpret_cast<HWND>(c.edit->Handle());
      EXPECT_EQ(WindowText(edit), c.text) << c.name;
      const int width = TextWidthIn(edit, c.text);
      RECT area{}, arrows{};
      SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
      GetWindowRect(reinterpret_cast<HWND>(c.edit->UpDown()->Handle()), &arrows);
      MapWindowPoints(nullptr, edit, reinterpret_cast<POINT*>(&arrows), 2);
      EXPECT_GE(area.right - area.left, width) << c.name << ": text " << width << " px wide";
      EXPECT_LE(area.right, arrows.left) << c.name;
      EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 1) << c.name;
    }
    return false;
  });
}

// Every text beside the controls and of the check boxes is whole on one line, in the dialog's
// font at the screen's resolution: inside its own window and inside the group box it lies in. A
// check box's text comes after its box.
TEST_F(SettingFormWin32Test, EveryLabelAndCheckBoxHoldsItsText) {
  Open([](TSettingForm& dialog) {
    int texts = 0;
    for (int i = 0; i < dialog.ComponentCount(); ++i) {
      auto* control = dynamic_cast<TWinControl*>(dialog.Components(i));
      const bool label = dynamic_cast<TStaticLabel*>(control) != nullptr;
      if (!label && !dynamic_cast<TCheckBox*>(control)) continue;
      if (control->Caption().empty()) continue;
      ++texts;
      HWND window = reinterpret_cast<HWND>(control->Handle());
      const int width = TextWidthIn(window, WindowText(window)) + (label ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 3);
      RECT own{}, page{};
      GetWindowRect(window, &own);
      GetWindowRect(GetParent(window), &page);  // the page, as wide as its group box
      EXPECT_LE(width, own.right - own.left) << control->Caption();
      EXPECT_LE(own.left + width, page.right - 2) << control->Caption();
    }
    EXPECT_GE(texts, 15);  // the labels and check boxes of all six pages were looked at
    return false;
  });
}

// The pixels a window shows now, row by row.
std::vector<COLORREF> WindowPixels(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(window);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return pixels;
}

// A spin edit keeps its arrows on screen when it takes the focus (a click or Tab) and when it
// gives it up.
TEST_F(SettingFormWin32Test, SpinEditKeepsItsArrowsDrawnAsTheFocusComesAndGoes) {
  std::vector<std::vector<COLORREF>> seen;
  Run({[](TSettingForm& dialog) {  // the page with the spin edits
         dialog.TreeView->SetFocus();
         SendMessageW(reinterpret_cast<HWND>(dialog.TreeView->Handle()), WM_KEYDOWN, VK_DOWN, 0);
       },
       [&](TSettingForm& dialog) {
         seen.push_back(WindowPixels(reinterpret_cast<HWND>(dialog.E_AutoMemory->UpDown()->Handle())));
         dialog.E_AutoMemory->SetFocus();
       },
       [&](TSettingForm& dialog) {
         seen.push_back(WindowPixels(reinterpret_cast<HWND>(dialog.E_AutoMemory->UpDown()->Handle())));
         dialog.TreeView->SetFocus();
       },
       [&](TSettingForm& dialog) {
         seen.push_back(WindowPixels(reinterpret_cast<HWND>(dialog.E_AutoMemory->UpDown()->Handle())));
       }});
  ASSERT_EQ(seen.size(), 3u);
  const std::vector<COLORREF>& drawn = seen[0];
  // Arrows drawn: more than one colour in their box.
  ASSERT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()), static_cast<long>(drawn.size()));
  EXPECT_EQ(seen[1], drawn) << "with the focus";
  EXPECT_EQ(seen[2], drawn) << "after the focus went";
}

// The system's name of the key with the given virtual-key code, as a hotkey field shows it.
std::wstring KeyName(UINT key) {
  wchar_t name[32] = {};
  GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16), name, 32);
  return name;
}

// A hotkey field shows a key with two modifiers as this system names them, and with all three
// as Windows names them, whole: Wine calls Ctrl "Control".
TEST_F(SettingFormWin32Test, HotkeyFieldsHoldAKeyWithItsModifiers) {
  const std::wstring texts[] = {KeyName(VK_CONTROL) + L" + " + KeyName(VK_MENU) + L" + D",
                                L"Ctrl + Shift + Alt + W"};
  Open([&](TSettingForm& dialog) {
    for (THotKey* field : {dialog.HK_Defrag, dialog.HK_Window, dialog.HK_Switch}) {
      HWND window = reinterpret_cast<HWND>(field->Handle());
      RECT client{};
      GetClientRect(window, &client);
      // The field draws its text a little in from its left edge.
      for (const std::wstring& text : texts)
        EXPECT_LE(TextWidthIn(window, text) + 4, client.right) << std::string(text.begin(), text.end());
    }
    return false;
  });
}

// The hint under the fields says that Back Space empties one: on the system's field it does.
TEST_F(SettingFormWin32Test, BackSpaceEmptiesAHotkeyFieldAsItsHintSays) {
  TShortCut before = 0, after = 1;
  Run({[&](TSettingForm& dialog) {
         dialog.HK_Window->SetHotKey(scCtrl | scAlt | 'D');
         before = dialog.HK_Window->HotKey();
         dialog.HK_Window->SetFocus();
         HWND window = reinterpret_cast<HWND>(dialog.HK_Window->Handle());
         const UINT scan = MapVirtualKeyW(VK_BACK, MAPVK_VK_TO_VSC);
         SendMessageW(window, WM_KEYDOWN, VK_BACK, static_cast<LPARAM>(1 | (scan << 16)));
         SendMessageW(window, WM_KEYUP, VK_BACK, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
       },
       [&](TSettingForm& dialog) { after = dialog.HK_Window->HotKey(); }});
  EXPECT_EQ(before, scCtrl | scAlt | 'D');
  EXPECT_EQ(after, 0);
  EXPECT_NE(std::string(TextOf(TextId::HotkeyHint)).find("Back Space"), std::string::npos);
}

// Each language's texts show whole in the font the system draws them with: every label, check
// box, button, list and tree item measured against its window, on every page.
TEST_F(SettingFormWin32Test, EveryTextShowsWholeInEachLanguage) {
  for (Language language : kLanguages) {
    SetLanguage(language);
    Open([&](TSettingForm& dialog) {
      // The widest key a field holds: all three modifiers.
      for (THotKey* field : {dialog.HK_Defrag, dialog.HK_Window, dialog.HK_Switch})
        field->SetHotKey(scCtrl | scShift | scAlt | 'W');
      std::vector<HWND> controls;
      EnumChildWindows(reinterpret_cast<HWND>(dialog.Handle()), CollectSettingChild,
                       reinterpret_cast<LPARAM>(&controls));
      int measured = 0;
      for (HWND control : controls) {
        wchar_t name[32] = {};
        GetClassNameW(control, name, 32);
        const std::wstring kind = name;
        const bool hasItems = kind == L"ComboBox" || kind == WC_TREEVIEWW || kind == HOTKEY_CLASSW;
        if (kind != L"Static" && kind != L"Button" && !hasItems) continue;
        if (GetWindowTextLengthW(control) == 0 && !hasItems) continue;
        RECT r{};
        GetWindowRect(control, &r);
        const int need = app.Platform().TextWidthNeeded(reinterpret_cast<WindowHandle>(control));
        EXPECT_LE(need, r.right - r.left) << (language == Language::English ? "English" : "Japanese") << " \""
                                          << Narrow(WindowText(control)) << "\"";
        ++measured;
      }
      EXPECT_GT(measured, 20);  // every page's controls, not an empty dialog
      return false;
    });
  }
  SetLanguage(Language::Japanese);
}

}  // namespace
