#pragma once
// A main form on the real Win32 API, fed by fake figures and fake memory, with its settings file
// beside the tests exe: written first when the test gives one, removed at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "win32/win32_backend.h"

class Win32MainFormTest : public testing::Test {
 protected:
  Win32MainFormTest() : app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr))) {
    ini = std::filesystem::path(app.Platform().ExecutablePath()).replace_extension(".ini");
    std::filesystem::remove(ini);
    memory->status.totalPhys = 512ll << 20;
    memory->status.availPhys = 100ll << 20;
    cpu->next = [this] {
      clock += 1000;
      return CpuTimes{clock / 4, clock};
    };
  }
  ~Win32MainFormTest() override {
    delete form;
    std::filesystem::remove(ini);
  }

  // Writes the settings file (when given) and builds the main form on the fakes.
  void CreateMainForm(const std::string& settings = "") {
    if (!settings.empty()) std::ofstream(ini, std::ios::binary) << settings;
    TMainFormSystem system;
    system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory,
                                 std::make_shared<FakeDynData>(), nullptr};
    system.blocks = &blocks;
    form = CreateForm<TMainForm>(system);
  }

  TApplication app;
  std::filesystem::path ini;
  std::shared_ptr<FakeMemory> memory = std::make_shared<FakeMemory>();
  std::shared_ptr<FakeCpuTimes> cpu = std::make_shared<FakeCpuTimes>();
  int64_t clock = 0;
  FakeMemoryBlocks blocks;
  TMainForm* form = nullptr;
};
