// The Win32 backend on the real API: a start the system refuses is reported and leaves
// nothing behind, and no error raised below a window procedure or timer reaches the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/form.h"
#include "framework/version.h"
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

// The final path of a file, as Windows gives it, and through a symbolic link (winget's kind);
// nothing for a path with no file.
TEST(Win32BackendTest, FinalPathNameFollowsLinksAndIsGivenInTheLongForm) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"velmora-final-path-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\Velmora.exe", link = folder + L"\\velmora-link.exe";
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  Win32Backend backend(GetModuleHandleW(nullptr), L"FinalPath");
  auto narrow = [](const std::wstring& w) {
    std::string s(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), static_cast<int>(s.size()), nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
  };
  const std::optional<std::string> final = backend.FinalPathName(narrow(target));
  ASSERT_TRUE(final.has_value());
  EXPECT_EQ(final->substr(0, 4), "\\\\?\\");
  EXPECT_EQ(final->substr(final->size() - 12), "\\Velmora.exe");
  EXPECT_FALSE(backend.FinalPathName(narrow(folder + L"\\nothing.exe")).has_value());
  // Creating a link takes a right or Developer Mode on Windows: where it is refused, this part
  // has nothing to follow.
  using CreateLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
  auto create = reinterpret_cast<CreateLink>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
  constexpr DWORD kUnprivileged = 2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  const bool linked = create && (create(link.c_str(), target.c_str(), kUnprivileged) || create(link.c_str(), target.c_str(), 0));
  const std::optional<std::string> through = linked ? backend.FinalPathName(narrow(link)) : std::nullopt;
  if (linked) DeleteFileW(link.c_str());
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
  if (!linked) GTEST_SKIP() << "this system made no symbolic link";
  // Wine makes the link but does not open a file through it, as Windows does.
  if (!through && backend.RunningUnderWine()) GTEST_SKIP() << "Wine does not open files through its links";
  EXPECT_EQ(through, final);
}

// The version the program carries is its version resource's.
TEST(Win32BackendTest, ProgramVersionIsTheVersionResources) {
  Win32Backend backend(GetModuleHandleW(nullptr), L"Version");
  EXPECT_EQ(backend.ProgramVersion(),
            uint64_t{VELMORA_VERSION_MAJOR} << 48 | uint64_t{VELMORA_VERSION_MINOR} << 32);
}

}  // namespace
