// What the three hotkeys do, and single and double clicks on the tray icon.
#include <atomic>
#include <memory>

#include "app/main_form.h"
#include "framework/conversions.h"
#include "framework/ini_file.h"
#include "framework/mouse.h"
#include "probe/system_probe.h"

namespace {
// The banner of hotkey 3 names the figure that comes next, chosen by the figure before.
std::string NextFigureBanner(int32_t trayInfo) {
  switch (trayInfo) {
    case 0: return "USER";
    case 1: return "GDI";
    case 2: return "CPU";
    case 3: return "MEM";
    case 5: return "SYS";
    default: return "";  // next is "none", or the figure was out of the six
  }
}
}  // namespace

void TMainForm::HookHotKeyHotKey(TObject*, int32_t index) {
  switch (index) {
    case 1:
      M_SetValue->Click();
      break;
    case 2:
      FDblClicked = false;
      Timer1Timer(this);
      break;
    case 3: {
      const std::string text = NextFigureBanner(FTrayInfo);
      NextTrayInfo();
      // Only the banner's drawing (and its end) runs meanwhile: timers, clicks and further
      // hotkeys wait until it is over.
      TThread::WaitForEnd(StartBanner(text));
      break;
    }
    default:
      break;
  }
}

void TMainForm::TrayIconClick(TObject*) {
  if (Timer1->Enabled()) return;  // a second click while the first waits
  FDblClicked = false;
  Timer1->SetInterval(DoubleClickTime());
  Timer1->SetEnabled(true);
}

void TMainForm::TrayIconDblClick(TObject*) {
  FDblClicked = true;
  M_SetValue->Click();
}

void TMainForm::RegisterStartupHotKeys(TIniFile& ini) {
  // Every index is registered, also with no key; one the system refuses simply never fires.
  HookHotKey->SetHotKey(1, TextToShortCut(ini.ReadString("HotKey", "HK_Defrag", "")));
  HookHotKey->SetHotKey(2, TextToShortCut(ini.ReadString("HotKey", "HK_Window", "")));
  HookHotKey->SetHotKey(3, TextToShortCut(ini.ReadString("HotKey", "HK_Switch", "")));
}
