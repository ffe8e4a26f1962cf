// Shows the settings dialog's six pages one after the other for screenshots taken from outside
// (settings_pages.sh): the dialog runs on the real Win32 API over a main form fed by a 128 GB
// machine's figures and a settings file that fills every field with its widest value. For each
// page it writes page-N.ready in the folder given and waits for page-N.done.
// Usage: setting-pages.exe FOLDER   (answers 0 when all six pages were taken)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "framework/timer.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "settings/setting_form.h"
#include "win32/win32_backend.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Longer than any screenshot takes: a page not taken by then means the script is gone.
constexpr auto kPageTimeout = std::chrono::seconds(60);

TSettingForm* OpenDialog(TApplication& app) {
  for (int i = 0; i < app.ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TSettingForm*>(app.Components(i))) return f;
  return nullptr;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: setting-pages.exe FOLDER\n");
    return 2;
  }
  const fs::path dir = argv[1];
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  const fs::path ini = fs::path(app.Platform().ExecutablePath()).replace_extension(".ini");
  std::ofstream(ini, std::ios::binary)
      << "[HotKey]\nHK_Defrag=Ctrl+Alt+D\nHK_Window=Ctrl+Shift+Alt+W\n[Defrag]\nValue=131072\nAutoMemory=32767\n"
         "AutoTime=10000\nAutoCPU=100\n[TrayIcon]\nPosX=-16\n"
      // The language to show, as the settings file chooses it (0 automatic, 1 Japanese, 2 English).
      << "[Etc]\nLanguage=" << (std::getenv("VELMORA_SHOTS_LANGUAGE") ? std::getenv("VELMORA_SHOTS_LANGUAGE") : "0")
      << "\n";

  auto memory = std::make_shared<FakeMemory>();
  memory->status.totalPhys = 131072ll << 20;  // 128 GB: the amount bar's widest figures
  memory->status.availPhys = 100ll << 20;
  auto cpu = std::make_shared<FakeCpuTimes>();
  int64_t clock = 0;
  cpu->next = [&clock] {
    clock += 1000;
    return CpuTimes{clock / 4, clock};
  };
  FakeMemoryBlocks blocks;
  TMainFormSystem system;
  system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory, std::make_shared<FakeDynData>(), nullptr};
  system.blocks = &blocks;
  TMainForm* form = CreateForm<TMainForm>(system);
  app.ProcessMessages();

  int page = 0;
  bool waiting = false, gaveUp = false;
  Clock::time_point deadline;
  TTimer timer(form);
  timer.SetInterval(1);
  timer.SetOnTimer([&](TObject*) {
    TSettingForm* dialog = OpenDialog(app);
    if (!dialog || !dialog->Visible() || dialog->ModalResult != mrNone) return;
    if (waiting) {
      if (!fs::exists(dir / ("page-" + std::to_string(page) + ".done"))) {
        if (Clock::now() < deadline) return;
        gaveUp = true;
      }
      waiting = false;
      ++page;
    }
    if (page == 6 || gaveUp) {
      dialog->ModalResult = mrCancel;
      return;
    }
    // The user's way to a page: the arrow keys in the tree.
    dialog->TreeView->SetFocus();
    if (page > 0) SendMessageW(reinterpret_cast<HWND>(dialog->TreeView->Handle()), WM_KEYDOWN, VK_DOWN, 0);
    UpdateWindow(reinterpret_cast<HWND>(dialog->Handle()));
    std::ofstream(dir / ("page-" + std::to_string(page) + ".ready")) << page;
    waiting = true;
    deadline = Clock::now() + kPageTimeout;
  });
  form->SettingsDialog();
  timer.SetEnabled(false);
  delete form;
  fs::remove(ini);
  if (gaveUp) std::fprintf(stderr, "page %d was never taken\n", page);
  return page == 6 && !gaveUp ? 0 : 1;
}
