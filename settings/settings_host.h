#pragma once
// What the settings dialog needs of the running program, which hands itself over when it opens
// the dialog: the machine's memory, where the settings file lies, and the program's side of OK.
// The dialog knows nothing else of the program.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/conversions.h"
#include "texts/texts.h"

// Every setting the dialog edits, as OK hands them to the running program. Rules that can be
// off carry that in their sign, as the settings file stores them.
struct TChosenSettings {
  int32_t defragMB = 0;          // the amount of the menu's "設定値" command
  std::string defragLabel;       // that amount as the dialog's label shows it ("128MB", "32M")
  int32_t refreshIntervalMs = 0;
  TShortCut defragHotKey = 0, windowHotKey = 0, switchHotKey = 0;  // 0: none
  int32_t autoMemory = 0;        // MB; off below 0
  int32_t autoTimeMinutes = 0;   // off below 1
  bool autoCPUFlag = false;
  int32_t autoCPU = 0;           // per cent
  int32_t posX = 0, posY = 0;
  TColor trayFontColor = 0, trayBackColor = 0, windowFontColor = 0, windowBackColor = 0;
  bool trayFollowsTaskbar = false;  // the tray figure in the taskbar's colours, without a background
  bool transparent = false;
  bool resultFlag = false;
  bool historyGraph = true;      // the meter's graph of free memory
  int32_t language = 0;          // a LanguageChoice
};

// Names a key given to more than one hotkey ("uses" of the three); the system registers it
// only once.
inline std::string SharedHotKeyText(TShortCut key, int uses) {
  return Text(TextId::HotkeySharedUses, {ShortCutToText(key), uses});
}

class TSettingsHost {
 public:
  // Physical memory of the machine, in MB: the most the amount bar and the memory rule take.
  virtual int32_t TotalMemoryMB() const = 0;
  // The most one run optimises (at most the machine's memory), in MB: the amount bar's end.
  virtual int32_t LargestAmountMB() const = 0;
  // The settings file the dialog reads and OK writes.
  virtual std::string SettingsPath() const = 0;
  // OK: the running program takes every setting at once, without yielding to other messages.
  virtual void ApplySettings(const TChosenSettings& settings) = 0;
  // The hotkeys the system refused at their latest registration (another program holds them),
  // by index: 1 the optimisation, 2 the window, 3 the figure. Codes of 0 are never refused.
  virtual std::vector<int> RefusedHotKeys() const = 0;
  // Whether the user's log-on starts this program, read from the system each time.
  virtual bool StartsWithWindows() const = 0;
  // Stores or removes that start; raises with the message for the user when refused.
  virtual void SetStartWithWindows(bool on) = 0;

 protected:
  ~TSettingsHost() = default;
};
