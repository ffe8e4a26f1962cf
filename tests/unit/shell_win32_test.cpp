// What the Win32 backend asks of the shell when a link is opened (recorded, not carried out).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/application.h"
#include "framework/shell.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {

// Has a Win32 backend open two links while a hook catches what would go to the shell. The recorded
// calls are then compared with what the backend reports of itself, its executable's folder and its
// application window, and the links must arrive unchanged as UTF-16.
TEST(ShellWin32Test, OpensWithTheOpenActionInTheProgramsFolder) {
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  struct Call {
    HWND owner;
    std::wstring verb, file, folder;
    int show;
  };
  std::vector<Call> calls;
  Win32Backend::shellExecuteHookForTests = [&](HWND owner, const std::wstring& verb,
                                               const std::wstring& file,
                                               const std::wstring& folder, int show) {
    calls.push_back({owner, verb, file, folder, show});
  };
  ShellOpen("mailto:dev@velmora.org");
  ShellOpen("file:///C:\\フォルダ\\読んでね.txt");
  // The hook is static and refers to the local list, so it is cleared before the first ASSERT that
  // could leave the test early.
  Win32Backend::shellExecuteHookForTests = nullptr;

  ASSERT_EQ(calls.size(), 2u);
  const std::wstring folder = Widen(FolderOf(app.Platform().ExecutablePath()));
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_EQ(calls[0].file, L"mailto:dev@velmora.org");
  EXPECT_EQ(calls[1].file, L"file:///C:\\\x30d5\x30a9\x30eb\x30c0\\\x8aad\x3093\x3067\x306d.txt");
  for (const Call& call : calls) {
    EXPECT_EQ(call.owner, reinterpret_cast<HWND>(app.Platform().ApplicationWindow()));
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.folder, folder);
    EXPECT_EQ(call.show, SW_SHOW);
  }
}

}  // namespace
