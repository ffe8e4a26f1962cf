// What the three hotkeys do, single and double clicks on the tray icon, and Space or Enter on it.
#include <algorithm>
#include <atomic>
#include <memory>

#include "app/main_form.h"
#include "framework/conversions.h"
#include "framework/ini_file.h"
#include "framework/mouse.h"
#include "framework/platform.h"
#include "probe/system_probe.h"
#include "texts/texts.h"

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
      // Presses of this key made while its banner plays are dropped, so that everything else
      // waits for one banner, not for one per press: those that come through while the banner
      // ends (its refresh lets pending messages run), and those still queued after it.
      if (figureBannerPlaying_) return;
      const std::string text = NextFigureBanner(FTrayInfo);
      NextTrayInfo();
      figureBannerPlaying_ = true;
      struct Ended {
        bool& playing;
        ~Ended() { playing = false; }
      } ended{figureBannerPlaying_};
      // Only the banner's drawing (and its end) runs meanwhile: timers, clicks and further
      // hotkeys wait until it is over.
      TThread::WaitForEnd(StartBanner(text));
      HookHotKey->DiscardPendingPresses(3);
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

void TMainForm::TrayIconKeySelect(TObject*, int x, int y) {
  // No double click to tell apart: the meter shows at once, where the keyboard is, and the
  // next press hides it. The shell may report one press of Enter twice in a row: a report
  // that follows the last one closer than a press could is that same press.
  constexpr uint32_t kSamePressMs = 100;
  const uint32_t now = TickCount();
  const bool samePress = lastKeySelect_ && now - *lastKeySelect_ < kSamePressMs;
  lastKeySelect_ = now;
  if (samePress) return;
  if (Visible()) {
    Hide();
    return;
  }
  ShowMeterValues(CurrentFigures());
  PlaceMeterAt({x, y});
  SetVisible(true);
}

void TMainForm::RegisterStartupHotKeys(TIniFile& ini) {
  const TShortCut defrag = TextToShortCut(ini.ReadString("HotKey", "HK_Defrag", ""));
  const TShortCut window = TextToShortCut(ini.ReadString("HotKey", "HK_Window", ""));
  const TShortCut next = TextToShortCut(ini.ReadString("HotKey", "HK_Switch", ""));
  RegisterHotKeys(defrag, window, next);
}

void TMainForm::RegisterHotKeys(TShortCut defrag, TShortCut window, TShortCut next) {
  // Every index is registered, also with no key; one the system refuses never fires, so it is
  // remembered to be named to the user.
  hotKeys_ = {defrag, window, next};
  refusedHotKeys_.clear();
  sharedHotKeys_.clear();
  std::vector<TShortCut> registered;
  for (int index : {1, 2, 3}) {
    const TShortCut code = hotKeys_[index - 1];
    if (HookHotKey->SetHotKey(index, code)) {
      registered.push_back(code);
      continue;
    }
    if (code == 0) continue;
    // The system refuses a key this program holds already: it is no other program's doing. A
    // key refused for an earlier index is named once, there.
    if (std::find(registered.begin(), registered.end(), code) != registered.end())
      sharedHotKeys_.push_back(index);
    else if (std::find(hotKeys_.begin(), hotKeys_.begin() + (index - 1), code) ==
             hotKeys_.begin() + (index - 1))
      refusedHotKeys_.push_back(index);
  }
  if (settingsOpen_) ReleaseHotKeys();
}

void TMainForm::ReleaseHotKeys() {
  for (int32_t index = 1; index <= 3; ++index)
    while (HookHotKey->RemoveHotKey(index)) {  // the system keeps every registration of an index
    }
}

std::string TMainForm::RefusedHotKeysText() const {
  auto named = [this](const std::vector<int>& indexes) {
    std::string keys;
    for (int index : indexes) {
      if (!keys.empty()) keys += ", ";
      keys += ShortCutToText(hotKeys_[index - 1]);
    }
    return keys;
  };
  std::string text;
  if (!refusedHotKeys_.empty()) text = Text(TextId::HotkeysHeldElsewhere, {named(refusedHotKeys_)});
  std::vector<TShortCut> done;
  for (int index : sharedHotKeys_) {
    const TShortCut key = hotKeys_[index - 1];
    if (std::find(done.begin(), done.end(), key) != done.end()) continue;
    done.push_back(key);
    if (!text.empty()) text += "\r\n";
    text += SharedHotKeyText(key, static_cast<int>(std::count(hotKeys_.begin(), hotKeys_.end(), key)));
  }
  return text;
}
