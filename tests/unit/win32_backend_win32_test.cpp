// The Win32 backend on the real API: a start the system refuses is reported and leaves
// nothing behind, and no error raised below a window procedure or timer reaches the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/form.h"
#include "win32/win32_backend.h"

namespace {

// Records the error boxes instead of showing them (a modal box would wait for a user).
class RecordingWin32Backend : public Win32Backend {
 public:
  using Win32Backend::Win32Backend;
  int ShowMessageBox(WindowHandle, const std::string& text, const std::string&, unsigned) override {
    boxes.push_back(text);
    return IDOK;
  }
  std::vector<std::string> boxes;
};

TEST(Win32BackendTest, StartTheSystemRefusesRaisesWithTheStepAndLeavesNothing) {
  const long userBefore = Win32Backend::Counts().user;
  // The form class is taken already: the system refuses the backend's registration of it.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW taken{};
  taken.cbSize = sizeof taken;
  taken.lpfnWndProc = DefWindowProcW;
  taken.hInstance = instance;
  taken.lpszClassName = L"RefusedForm";
  ASSERT_TRUE(RegisterClassExW(&taken));
  try {
    Win32Backend backend(instance, L"Refused");
    ADD_FAILURE() << "started although the window class was refused";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find("RegisterClassExW"), std::string::npos) << error.what();
  }
  UnregisterClassW(L"RefusedForm", instance);
  EXPECT_EQ(Win32Backend::Counts().user, userBefore);
  // The application class it had registered is free again.
  WNDCLASSEXW info{};
  EXPECT_FALSE(GetClassInfoExW(instance, L"RefusedApplication", &info));
  // Nothing stays registered: the program's own classes can be registered and used again.
  Win32Backend backend(GetModuleHandleW(nullptr));
  EXPECT_NE(backend.ApplicationWindow(), 0u);
  EXPECT_EQ(Win32Backend::Counts().user, userBefore + 1);
}

// Serves messages until done() holds or two seconds have passed.
template <class Done>
bool ServeUntil(TApplication& app, Done done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 2000) return false;
    app.ProcessMessages();
    Sleep(1);
  }
  return true;
}

TEST(Win32BackendTest, ErrorsBelowWindowProceduresAndTimersAreShownNotPassedOn) {
  auto owned = std::make_unique<RecordingWin32Backend>(GetModuleHandleW(nullptr));
  RecordingWin32Backend* backend = owned.get();
  TApplication app(std::move(owned));
  struct Throwing : TForm {
    using TForm::TForm;
    bool WndProc(TMessage& message) override {
      if (message.Msg == WM_APP + 7) throw Exception("form failed");
      return TForm::WndProc(message);
    }
  };
  Throwing* form = CreateForm<Throwing>();
  SendMessageW(reinterpret_cast<HWND>(form->Handle()), WM_APP + 7, 0, 0);
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0], "form failed.");

  // A timer callback of the backend itself, with no framework guard around it.
  const TimerHandle timer = backend->CreateTimer(10, [] { throw std::runtime_error("tick failed"); });
  ASSERT_NE(timer, 0u);
  EXPECT_TRUE(ServeUntil(app, [&] { return backend->boxes.size() >= 2; }));
  backend->DestroyTimer(timer);
  ASSERT_GE(backend->boxes.size(), 2u);
  EXPECT_EQ(backend->boxes[1], "tick failed.");
  delete form;
}

TEST(Win32BackendTest, RunningUnderWineIsToldAtRunTime) {
  // Told apart by another sign than the backend's: every Wine prefix has Wine's own key.
  HKEY key = nullptr;
  const bool wineKey = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (key) RegCloseKey(key);
  Win32Backend backend(GetModuleHandleW(nullptr), L"WineTold");
  EXPECT_EQ(backend.RunningUnderWine(), wineKey);
}

// What the system tells of the window in front while a message box is up over a form (the
// form owned by the hidden application window, as every form is): the box, not the disabled
// form; with nothing up, the hidden owner, which takes no input.
struct BoxWatch {
  Win32Backend* backend = nullptr;
  WindowHandle form = 0;
  HWND box = nullptr;
  WindowHandle inFront = 0;
  bool formEnabled = true;
};
BoxWatch g_boxWatch;

void CALLBACK WatchTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Velmora popup test");
  if (!box) return;
  KillTimer(nullptr, timer);
  g_boxWatch.box = box;
  g_boxWatch.inFront = g_boxWatch.backend->LastActivePopup(g_boxWatch.form);
  g_boxWatch.formEnabled = IsWindowEnabled(reinterpret_cast<HWND>(g_boxWatch.form)) != FALSE;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(Win32BackendTest, TheWindowInFrontOfAFormIsTheMessageBoxUpOverIt) {
  Win32Backend backend(GetModuleHandleW(nullptr), L"PopupFront");
  struct Sink : WindowSink {
    bool Dispatch(TMessage&) override { return false; }
  } sink;
  WindowParams params;
  params.caption = "meter";
  params.width = 80;
  params.height = 60;
  const WindowHandle form = backend.CreateFormWindow(&sink, params);
  ASSERT_NE(form, 0u);
  EXPECT_EQ(backend.LastActivePopup(form), 0u) << "nothing up: the hidden owner answers";
  g_boxWatch = BoxWatch{&backend, form};
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, WatchTheBox);
  ASSERT_NE(timer, 0u);
  MessageBoxW(reinterpret_cast<HWND>(form), L"box", L"Velmora popup test", MB_OK);
  KillTimer(nullptr, timer);
  ASSERT_NE(g_boxWatch.box, nullptr);
  EXPECT_FALSE(g_boxWatch.formEnabled) << "the box disables its owner";
  EXPECT_EQ(g_boxWatch.inFront, reinterpret_cast<WindowHandle>(g_boxWatch.box));
  EXPECT_NE(backend.LastActivePopup(form), reinterpret_cast<WindowHandle>(g_boxWatch.box)) << "the box is gone";
  backend.DestroyWindow(form);
}

}  // namespace
