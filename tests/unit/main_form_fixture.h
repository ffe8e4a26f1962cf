#pragma once
// A main form on the headless backend with scripted figures and memory, its settings file in a
// folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/main_form.h"
#include "optimiser/fake_memory_blocks.h"
#include "optimiser/max_mem.h"
#include "probe/sources/fake_process_memory.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
#include "settings/setting_form.h"
#include "tests/unit/headless_app.h"

namespace fs = std::filesystem;


constexpr int64_t MB = 1048576;
constexpr uint32_t kBoxReadingMs = 5000;

class MainFormTest : public HeadlessAppTest {
 protected:
  MainFormTest() {
    dir = fs::temp_directory_path() /
          ("velmora-main-form-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    platform->SetExecutablePath((dir / "Velmora.exe").string());
    // A user reads a box for a few seconds, in which its loop serves timers and the rest: every
    // box the program shows runs as on a user's machine.
    platform->SetModalDwell(kBoxReadingMs);
    memory->status.totalPhys = 128 * MB;
    memory->status.availPhys = 35 * MB + 5;
    cpu->next = [this] {
      clock += 1000;
      return CpuTimes{clock / 2, clock};  // 50 % idle
    };
  }
  ~MainFormTest() override {
    app.reset();
    fs::remove_all(dir);
  }

  fs::path Ini() const { return dir / "Velmora.ini"; }
  void WriteSettings(const std::string& text) { std::ofstream(Ini(), std::ios::binary) << text; }
  std::string Settings() const {
    std::ifstream in(Ini(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TMainForm* Start(std::vector<std::string> args = {"Velmora.exe"}) {
    app->SetArguments(std::move(args));
    TMainFormSystem system;
    system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory,
                                 std::make_shared<FakeDynData>(), nullptr};
    system.blocks = &blocks;
    system.processes = processes;
    form = CreateForm<TMainForm>(system);
    return form;
  }
  // Destroys the form as the end of the program does.
  void Quit() {
    delete form;
    form = nullptr;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (auto& box : platform->messageBoxes) texts.push_back(box.text);
    return texts;
  }
  int CheckedFigure() const {
    int checked = -1;
    for (int i = 0; i < form->TrayMenu->Items().Count(); ++i)
      if (form->TrayMenu->Items().Items(i)->Checked) {
        EXPECT_EQ(checked, -1) << "two items checked";
        checked = i;
      }
    return checked;
  }

  // Opens the settings dialog as the "設定" command does; the driver acts as the user while it
  // shows.
  void OpenSettingForm(const std::function<void(TSettingForm&)>& driver) {
    platform->OnNextModal([this, driver](WindowHandle dialog) {
      for (int i = 0; i < app->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TSettingForm*>(app->Components(i)); f && f->Handle() == dialog) driver(*f);
    });
    form->SettingsDialog();
  }

  fs::path dir;
  std::shared_ptr<FakeMemory> memory = std::make_shared<FakeMemory>();
  std::shared_ptr<FakeCpuTimes> cpu = std::make_shared<FakeCpuTimes>();
  std::shared_ptr<FakeProcessMemory> processes = std::make_shared<FakeProcessMemory>();
  int64_t clock = 0;
  FakeMemoryBlocks blocks;
  TMainForm* form = nullptr;
};

