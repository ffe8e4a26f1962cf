/*
 * Plays one seeded session against the main form on a headless backend and gathers what was done
 * and what went wrong. Play writes a settings file, starts the program, draws actions one by one,
 * ends the program and checks what is left. Boxes, dialogs and menus call back into the session
 * through drivers set at the start, and these draw further actions of their own, while depth_
 * bounds the nesting. The random choices share one generator, so an added, removed or reordered
 * draw changes what a seed plays.
 */
#include "tests/unit/random_session.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "app/main_form.h"
#include "framework/application.h"
#include "framework/control_messages.h"
#include "framework/form.h"
#include "framework/hotkey.h"
#include "framework/ini_file.h"
#include "headless/headless_backend.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "texts/texts.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMB = 1048576;
constexpr uint32_t kCtrlAlt = MOD_CONTROL_FLAG | MOD_ALT_FLAG;
// The hotkeys every session's settings give: optimise, meter, next figure.
constexpr char kHotKeyLetters[] = {'D', 'W', 'S'};
// How deep the player goes into loops inside loops (a box inside a dialog inside a menu …).
constexpr int kDeepestLoop = 3;
constexpr int kIdOk = 1;

// Boxes a session may show: a write the file system refuses, a timer or picture the system
// refuses, one key entered in two hotkey fields. Any other box is an error nobody meant.
bool ExpectedBox(const std::string& text) {
  // Parts of the texts in both languages, matched anywhere in the box, because the language
  // differs between sessions and the full text may carry more around them. A reworded message must
  // be changed here too, or its box counts as a fault.
  for (const char* expected : {"に書き込めません", "Not enough timers", "トレイアイコンの生成に失敗しました",
                               "Thread creation error", "つの操作に割り当てられています。", "Cannot write to",
                               "Could not create the tray icon", "actions. Choose another key"})
    if (text.find(expected) != std::string::npos) return true;
  return false;
}

class Session {
 public:
  Session(uint64_t seed, int steps, fs::path dir) : rng_(seed), steps_(steps), dir_(std::move(dir)) {}
  SessionOutcome Play();

 private:
  // Gives 0 to n - 1, so n must be at least 1: the distribution does not allow an upper bound
  // below its lower one. The standard leaves its algorithm open, so another standard library may
  // play a different session from the same seed.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // Pick(100) gives 0 to 99, so Chance(3) holds for 0, 1 and 2. It uses up a draw whatever the
  // answer.
  bool Chance(int percent) { return Pick(100) < percent; }
  void Log(const std::string& what) { outcome_.actions.push_back(std::string(2 * depth_, ' ') + what); }
  void Fault(const std::string& what) { outcome_.faults.push_back(what); }
  bool Ended() const { return app_->Terminated(); }

  void WriteSettings();
  void Start();
  void Act();  // one random action, at the top or inside a box, dialog, menu or run
  void Advance(uint32_t ms);
  void Hotkey();
  void TrayClick(int kind);
  void MeterMouse();
  void RefuseWrites(bool refuse);
  void ChangeFigures();
  void DuringNextRun();
  int ChooseInMenu(const HeadlessBackend::MenuRecord& menu);
  int InsideBox(const HeadlessBackend::MessageBoxRecord& box);
  void InsideDialog(WindowHandle dialog);
  void UseControl(WindowHandle dialog);
  void EndProgram();
  void CheckWhatIsLeft();
  // Runs the actions of a loop one level deeper, a few of them.
  void Nested(int most);

  std::mt19937_64 rng_;
  int steps_;
  fs::path dir_;
  SessionOutcome outcome_;
  std::unique_ptr<TApplication> app_;
  // Belongs to app_, which takes the backend over in Start; it must not be used once app_ is
  // reset.
  HeadlessBackend* platform_ = nullptr;
  // Null before Start and again after EndProgram. Actions that may run at such a time test it
  // first.
  TMainForm* form_ = nullptr;
  std::shared_ptr<FakeMemory> memory_ = std::make_shared<FakeMemory>();
  std::shared_ptr<FakeCpuTimes> cpu_ = std::make_shared<FakeCpuTimes>();
  int64_t cpuClock_ = 0;
  int idlePercent_ = 50;
  // The form gets its address in Start. Members are destroyed in reverse order, this one before
  // app_, so Play resets app_ itself while the blocks still exist.
  FakeMemoryBlocks blocks_;
  int depth_ = 0;
  bool writesRefused_ = false;
  // Read from the form just before it is deleted, to be compared with the stored value afterwards.
  int32_t lastTrayInfo_ = 0;
};

fs::path SettingsFile(const fs::path& dir) { return dir / "Velmora.ini"; }

void Session::WriteSettings() {
  std::ostringstream ini;
  // Since C++17 the operands of a chain of << are evaluated left to right, so the draws in it keep
  // their order and a seed gives the same file.
  ini << "[TrayIcon]\r\nTrayInfo=" << Pick(7) << "\r\nRefreshInterval="
      << std::vector<int>{0, 40, 500, 2000, 5000}[Pick(5)] << "\r\nResultFlag=" << Pick(2) << "\r\n";
  // The lists mix negative values with ordinary ones; AutoCPU runs from 0 to 100 in tens.
  ini << "[Defrag]\r\nValue=" << 1 + Pick(40) << "\r\nAutoMemory=" << std::vector<int>{-16, 10, 40, 200}[Pick(4)]
      << "\r\nAutoTime=" << std::vector<int>{-20, 1, 3}[Pick(3)] << "\r\nAutoCPUFlag=" << Pick(2)
      << "\r\nAutoCPU=" << 10 * Pick(11) << "\r\n";
  ini << "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+S\r\n";
  // Either language, chosen or by the display language, which the settings dialog may change.
  ini << "[Etc]\r\nLanguage=" << Pick(3) << "\r\n";
  // Binary mode keeps the \r\n written above as it is, where text mode on Windows would add
  // another \r. The temporary stream closes at the end of the statement, so the file is complete
  // before the program starts.
  std::ofstream(SettingsFile(dir_), std::ios::binary) << ini.str();
}

void Session::Start() {
  auto backend = std::make_unique<HeadlessBackend>();
  // Taken before the move below, which leaves backend empty.
  platform_ = backend.get();
  app_ = std::make_unique<TApplication>(std::move(backend));
  app_->SetTitle("Velmora");
  platform_->SetExecutablePath((dir_ / "Velmora.exe").string());
  // The same point as the tray clicks use.
  platform_->SetCursorPos(1000, 750);
  platform_->displayLanguage = Chance(50) ? 0x0411 : 0x0409;
  memory_->status.totalPhys = 128 * kMB;
  memory_->status.availPhys = 35 * kMB;
  // Each reading moves the clock on by 1000 and counts idlePercent_ of it as idle: at 50 the first
  // two readings are 500 of 1000 and 1000 of 2000. The percentage is looked up at the reading, so
  // ChangeFigures acts from the next one on.
  cpu_->next = [this] {
    cpuClock_ += 1000;
    return CpuTimes{cpuClock_ * idlePercent_ / 100, cpuClock_};
  };
  // The drivers are set before the form is created, so that a box shown during its creation is
  // already answered by the session.
  platform_->messageBoxDriver = [this](const HeadlessBackend::MessageBoxRecord& box) { return InsideBox(box); };
  platform_->modalDriver = [this](WindowHandle dialog) { InsideDialog(dialog); };
  platform_->menuChoice = [this](const HeadlessBackend::MenuRecord& menu) { return ChooseInMenu(menu); };

  std::vector<std::string> args{"Velmora.exe"};
  if (Chance(3)) args.push_back(std::to_string(Pick(20)));  // started to optimise and end
  app_->SetArguments(args);
  Log("start " + (args.size() > 1 ? args[1] : std::string()));
  TMainFormSystem system;
  // The session keeps its own hold on cpu_ and memory_, which is how ChangeFigures alters what the
  // running program reads.
  system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu_, memory_, std::make_shared<FakeDynData>(), nullptr};
  system.blocks = &blocks_;
  form_ = CreateForm<TMainForm>(system);
  // Play catches this and records it as a fault.
  if (!form_) throw std::runtime_error("no main form");
  app_->ProcessMessages();  // the loop runs: synchronised calls are served from here on
}

void Session::Advance(uint32_t ms) {
  Log("wait " + std::to_string(ms) + " ms");
  platform_->Advance(ms);
}

void Session::Hotkey() {
  const char key = kHotKeyLetters[Pick(3)];
  Log(std::string("hotkey Ctrl+Alt+") + key);
  // The letters are those in the settings file, but the settings dialog may have changed the keys
  // since, so a press that finds no taker is no fault.
  if (platform_->PressHotKey(kCtrlAlt, static_cast<uint8_t>(key))) app_->ProcessMessages();
}

void Session::TrayClick(int kind) {
  const int x = 1000, y = 750;
  switch (kind) {
    case 0:
      Log("click the tray icon");
      platform_->TrayMouseEvent(TrayMouse::LeftDown, x, y);
      platform_->TrayMouseEvent(TrayMouse::LeftUp, x, y);
      break;
    case 1:
      Log("double-click the tray icon");
      // Posted before the clicks, so that the actions already wait in the queue when the
      // double-click arrives.
      if (Chance(50)) DuringNextRun();
      platform_->TrayMouseEvent(TrayMouse::LeftDown, x, y);
      platform_->TrayMouseEvent(TrayMouse::LeftUp, x, y);
      // Windows reports a double-click as down, up, double-click, up: the third message stands in
      // place of a second down.
      platform_->TrayMouseEvent(TrayMouse::LeftDoubleClick, x, y);
      platform_->TrayMouseEvent(TrayMouse::LeftUp, x, y);
      break;
    case 2:
      Log("right-click the tray icon");
      platform_->TrayMouseEvent(TrayMouse::RightDown, x, y);
      platform_->TrayMouseEvent(TrayMouse::RightUp, x, y);
      break;
    default:
      Log("pointer over the tray icon");
      platform_->TrayMouseEvent(TrayMouse::Move, x, y);
      break;
  }
}

void Session::MeterMouse() {
  if (!form_ || !form_->Visible()) return;
  const bool left = Chance(60);
  Log(left ? "drag the meter" : "right-click the meter");
  // The last argument packs the point as Windows does, y in the high word and x in the low one:
  // here (5, 5).
  platform_->Send(form_->Handle(), left ? WM_LBUTTONDOWN_MSG : WM_RBUTTONDOWN_MSG, 0, (5 << 16) | 5);
}

void Session::RefuseWrites(bool refuse) {
  // Asking for the present state does nothing. A second refusal would otherwise try to move the
  // folder itself to kept.ini, where the real file lies.
  if (refuse == writesRefused_) return;
  Log(refuse ? "the settings file can no longer be written" : "the settings file can be written again");
  const fs::path file = SettingsFile(dir_), kept = dir_ / "kept.ini";
  std::error_code error;
  if (refuse) {
    // A folder in the file's place: every write fails, reads give the defaults.
    fs::rename(file, kept, error);
    // Works only after the rename has freed the name.
    fs::create_directory(file, error);
  } else {
    // The folder has to go before the file can take its name back. The file returns with what it
    // held when writes were first refused.
    fs::remove(file, error);
    fs::rename(kept, file, error);
  }
  writesRefused_ = refuse;
}

void Session::ChangeFigures() {
  // At most 127 MB and 999 bytes, so free memory stays below the 128 MB total set in Start. The
  // odd bytes keep the figure from being whole megabytes; the log rounds them away.
  memory_->status.availPhys = static_cast<uint64_t>(Pick(128)) * kMB + static_cast<uint64_t>(Pick(1000));
  idlePercent_ = Pick(101);
  Log("free memory " + std::to_string(memory_->status.availPhys / kMB) + " MB, CPU idle " +
      std::to_string(idlePercent_) + " %");
}

void Session::DuringNextRun() {
  // Each block of a run serves the queue: these come while memory is being taken.
  const int actions = 1 + Pick(3);
  for (int i = 0; i < actions; ++i)
    platform_->Post([this] {
      // Tested when the message is served, not when it is posted: by then the session may be
      // deeper in loops or the form gone.
      if (depth_ >= kDeepestLoop || !form_) return;
      ++depth_;
      Log("during the run:");
      Act();
      --depth_;
    });
}

// Draws 0 to most actions, so Nested(1) plays one or none. At the deepest level it returns without
// a draw, which ends the recursion of Act opening a box whose driver calls Act again.
void Session::Nested(int most) {
  if (depth_ >= kDeepestLoop) return;
  ++depth_;
  const int actions = Pick(most + 1);
  for (int i = 0; i < actions; ++i) Act();
  --depth_;
}

int Session::ChooseInMenu(const HeadlessBackend::MenuRecord& menu) {
  std::vector<std::pair<int, std::string>> commands;
  // A std::function, because a lambda held in auto could not call itself by name for the submenus.
  std::function<void(const std::vector<MenuEntry>&)> collect = [&](const std::vector<MenuEntry>& items) {
    for (const MenuEntry& e : items) {
      if (e.id > 0) commands.emplace_back(e.id, e.caption);
      collect(e.children);
    }
  };
  // Collected before the nested actions, so the choice is made from the menu as it was opened.
  collect(menu.items);
  Nested(1);  // the menu's loop serves timers and more while it is open
  if (commands.empty() || Chance(10)) {
    Log("menu dismissed");
    return 0;
  }
  auto choice = commands[static_cast<size_t>(Pick(static_cast<int>(commands.size())))];
  // A drawn exit is kept one time in five; otherwise the first command of the menu takes its
  // place, so that sessions last longer.
  if (choice.second == TextOf(TextId::MenuExit) && Chance(80)) choice = commands.front();  // ending is rarer
  Log("menu: " + choice.second);
  return choice.first;
}

int Session::InsideBox(const HeadlessBackend::MessageBoxRecord& box) {
  Log("box: " + box.text);
  // A fault is noted and the session goes on, so one report can hold several.
  if (!ExpectedBox(box.text)) Fault("unexpected box: " + box.text);
  // Comes between the two log lines, so that the indented actions in the report stand inside the
  // box they happened in.
  Nested(3);
  Log("box answered");
  return kIdOk;
}

void Session::UseControl(WindowHandle dialog) {
  std::vector<WindowHandle> controls = platform_->Descendants(dialog);
  if (controls.empty()) return;
  const WindowHandle control = controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))];
  const auto* c = platform_->Control(control);
  const auto* w = platform_->Window(control);
  if (!c || !w) return;
  // A copy, since the click that follows may close the dialog and take the window with it.
  const std::string name = w->caption.empty() ? "control" : w->caption;
  switch (c->kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      Log("click " + name);
      platform_->Click(control);
      break;
    case ControlKind::TrackBar:
      Log("slide a track bar");
      // The range includes both ends: from 1 to 40 gives Pick(40), so 1 to 40. The lower bound of
      // 1 keeps Pick from an empty range.
      platform_->ScrollTo(control, c->min + Pick(std::max(1, c->max - c->min + 1)));
      break;
    case ControlKind::ComboList:
      Log("pick in a list");
      // An empty list gives Pick(1), thus index 0.
      platform_->Pick(control, Pick(std::max<int>(1, static_cast<int>(c->items.size()))));
      break;
    case ControlKind::HotKey: {
      static const uint16_t modifiers[] = {0x6000, 0xC000, 0xA000, 0xE000, 0x2000, 0};
      // The letter fills the low byte and the modifier the high bits: 0x6000 with 'D' (0x44) gives
      // 0x6044, logged as 24644. Two fields may get the same key, which leads to one of the
      // expected boxes.
      const uint16_t shortCut = modifiers[Pick(6)] | static_cast<uint16_t>('A' + Pick(26));
      Log("enter a hotkey " + std::to_string(shortCut));
      platform_->EnterShortCut(control, shortCut);
      break;
    }
    case ControlKind::UpDown:
      Log("spin arrow");
      platform_->ClickArrow(control, Chance(50));
      break;
    case ControlKind::Edit: {
      static const char* texts[] = {"0", "5", "100", "99999", "-3", "", "abc", "32767"};
      // Zero, empty, negative, non-numeric and very large input, to try how the fields take what a
      // user may type.
      const std::string text = texts[Pick(8)];
      Log("type '" + text + "'");
      platform_->SetFocus(control);
      platform_->SetControlText(control, text);
      break;
    }
    case ControlKind::TreeView: {
      const auto& nodes = c->nodes;
      if (nodes.empty()) break;
      auto it = nodes.begin();
      std::advance(it, Pick(static_cast<int>(nodes.size())));
      Log("choose page " + it->second.text);
      platform_->Click(control);
      platform_->SelectTreeItem(control, it->first);
      break;
    }
    default:
      break;
  }
}

void Session::InsideDialog(WindowHandle dialog) {
  const std::string caption = platform_->Window(dialog) ? platform_->Window(dialog)->caption : "?";
  Log("dialog " + caption + " opens");
  const int moves = Pick(6);
  // The window is looked up again before each move, since the move before may have closed the
  // dialog.
  for (int i = 0; i < moves && platform_->Window(dialog); ++i) {
    if (Chance(50))
      UseControl(dialog);
    else
      Nested(1);
  }
  // Nothing is left to close if the dialog is gone; if another dialog is on top, that one must be
  // answered first.
  if (!platform_->Window(dialog) || platform_->ModalDialog() != dialog) return;
  switch (Pick(6)) {
    case 0:
      Log("OK");
      platform_->Click(platform_->FindControl(dialog, "OK"));
      break;
    case 1:
      Log("キャンセル");
      platform_->Click(platform_->FindControl(dialog, "キャンセル"));
      break;
    case 2:
      Log("Enter");
      platform_->PressKey(VK_RETURN_KEY);
      break;
    case 3:
      Log("Esc");
      platform_->PressKey(VK_ESCAPE_KEY);
      break;
    case 4:
      Log("close box");
      platform_->Send(dialog, WM_CLOSE_MSG);
      break;
    default:
      Log("dialog left open");  // the loop closes it with its close box
      break;
  }
}

void Session::Act() {
  // Once the program is told to end, the top level stops; but a box shown on the way out (a
  // refused write) still runs its loop, in which timers and clicks still come.
  if (Ended() && depth_ == 0) return;
  // The number of case labels is the weight: a tray click has 4 of 20, a shell restart 1 of 20. 18
  // and 19 fall to the default.
  switch (Pick(20)) {
    case 0: case 1: case 2:
      // From 10 ms to ten minutes.
      Advance(std::vector<uint32_t>{10, 300, 1000, 2500, 30000, 65000, 600000}[Pick(7)]);
      break;
    case 3: case 4:
      Hotkey();
      break;
    case 5: case 6: case 7: case 8:
      TrayClick(Pick(4));
      break;
    case 9:
      MeterMouse();
      break;
    case 10:
      // Kept as it is on the way out, so that the file's last word can be checked.
      if (!Ended()) RefuseWrites(!writesRefused_);
      break;
    case 11: {
      const bool fail = Chance(50);
      Log(fail ? "the system has no timer left" : "timers can be made again");
      // Holds until a later draw or EndProgram lifts it.
      platform_->FailTimers(fail);
      break;
    }
    case 12: {
      const int refusals = Pick(6);
      Log("a busy shell refuses " + std::to_string(refusals) + " tray calls");
      platform_->RefuseTrayCalls(refusals);
      break;
    }
    case 13:
      Log("the shell restarts");
      platform_->RestartShell();
      break;
    case 14: {
      static const int dpis[] = {96, 120, 144, 192}, sizes[] = {16, 20, 24, 32};
      // One index for both arrays, so that DPI and size change together: 96 with 16, 192 with 32.
      const int k = Pick(4);
      Log("the display changes to " + std::to_string(dpis[k]) + " DPI");
      if (Chance(20)) platform_->FailBitmapsAfter(Pick(2));
      platform_->ChangeDisplay(dpis[k], sizes[k]);
      // Keeps a refusal set above from lasting beyond this display change.
      platform_->FailBitmapsAfter(-1);
      break;
    }
    case 15: case 16:
      ChangeFigures();
      break;
    case 17:
      // With the 1 in 20 of the case itself this comes to 0.75 % of the actions, so few sessions
      // end this way early.
      if (Chance(15) && form_) {
        Log("the session ends");
        platform_->EndSession();
      }
      break;
    default:
      Log("pointer moves");
      platform_->SetCursorPos(Pick(1024), Pick(768));
      break;
  }
}

void Session::EndProgram() {
  // As a user ends it: 終了 from the tray menu; if that cannot be reached, the session's end.
  for (int attempt = 0; attempt < 3 && !Ended(); ++attempt) {
    // Repeated at each attempt, because actions inside a box of the attempt before may have made
    // timers fail again.
    platform_->FailTimers(false);
    // Must be set before the click, which opens the menu and asks for the choice at once.
    platform_->ChooseNextMenu({TextOf(TextId::MenuExit)});
    Log("end: 終了 from the tray menu");
    platform_->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
  }
  platform_->menuChoice = nullptr;
  if (!Ended()) {
    Log("end: the session ends");
    platform_->EndSession();
  }
  if (!Ended()) Fault("the program did not end when told to");
  app_->Run();  // returns at once: the program has been told to end
  // Must come before the components are deleted below, the form among them.
  lastTrayInfo_ = form_->TrayInfo();
  // What the application's end does, with the backend kept for the checks below.
  app_->ShutdownThreads();
  while (app_->ComponentCount() > 0) delete app_->Components(app_->ComponentCount() - 1);
  form_ = nullptr;
}

// Runs after EndProgram and before app_ is reset, since it still asks the backend and the
// application for their counts.
void Session::CheckWhatIsLeft() {
  auto expectZero = [this](const char* what, size_t n) {
    if (n) Fault(std::string(what) + " left: " + std::to_string(n));
  };
  expectZero("timers", platform_->LiveTimers());
  expectZero("bitmaps", platform_->LiveBitmaps());
  expectZero("icons", platform_->LiveIcons());
  expectZero("tray entries", platform_->TrayEntries().size());
  expectZero("controls", platform_->LiveControls());
  expectZero("hotkeys", platform_->HotKeys().size());
  expectZero("threads", app_->ThreadCount());
  expectZero("open boxes", static_cast<size_t>(platform_->OpenMessageBoxes()));
  // One window, the application's own, is meant to remain: a count of 3 is reported as 2 left.
  if (platform_->LiveWindows() != 1) Fault("windows left besides the application's: " + std::to_string(platform_->LiveWindows() - 1));
  for (const std::string& error : blocks_.errors) Fault("memory blocks: " + error);
  if (MainForm) Fault("MainForm still set");
  // With writes refused at the end the last figure could not be stored, so the file is put back
  // without being compared.
  if (writesRefused_) RefuseWrites(false);
  else {
    // The figure chosen last is what the file holds, readable as ever.
    TIniFile ini(SettingsFile(dir_).string());
    // A missing value reads as -1 and so shows up as a difference from a chosen figure of 0 or
    // more.
    const int32_t stored = ini.ReadInteger("TrayIcon", "TrayInfo", -1);
    if (stored != lastTrayInfo_)
      Fault("TrayInfo " + std::to_string(stored) + " stored, " + std::to_string(lastTrayInfo_) + " chosen");
  }
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    if (name != "Velmora.ini" && name != "kept.ini") Fault("left in the settings folder: " + name);
  }
}

SessionOutcome Session::Play() {
  // The same seed may be played again in the same folder, as the search for the shortest failing
  // session does, so remains of an earlier play must go first.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  WriteSettings();
  try {
    Start();
    for (int i = 0; i < steps_ && !Ended(); ++i) Act();
    EndProgram();
    // Skipped when something above throws; the report then holds the exception instead of counts
    // from a half-ended program.
    CheckWhatIsLeft();
  } catch (const std::exception& error) {
    Fault(std::string("escaped: ") + error.what());
  } catch (...) {
    Fault("escaped: an unknown exception");
  }
  try {
    app_.reset();  // frees the main form too, if the session stopped before its end
  } catch (...) {
    Fault("the application's end raised");
  }
  std::error_code ignored;
  // Uses the error code form, so that a folder which cannot be removed does not replace the
  // outcome with an exception.
  fs::remove_all(dir_, ignored);
  return outcome_;
}

}  // namespace

SessionOutcome PlayRandomSession(uint64_t seed, int steps, const std::string& workDir) {
  // The seed in the folder's name keeps sessions of different seeds apart under one workDir.
  return Session(seed, steps, fs::path(workDir) / ("session-" + std::to_string(seed))).Play();
}

std::string DescribeSession(uint64_t seed, const SessionOutcome& outcome) {
  std::ostringstream text;
  text << "session seed " << seed << "\n";
  // Faults come first, so that they are not lost below a long list of actions.
  for (const std::string& fault : outcome.faults) text << "FAULT: " << fault << "\n";
  for (const std::string& action : outcome.actions) text << "  " << action << "\n";
  return text.str();
}
