// The tray picture on the real Win32 API, read back from the icon the program made: it has the
// shell's small-icon size, every figure is drawn at that size (not a small picture stretched)
// in the very pixels of its reference drawing, whole, whatever fonts the system has; on the
// taskbar's colours the icon's mask lets the taskbar show around the figure. Run in a Wine
// prefix at 144 DPI with VELMORA_EXPECT_SMALL_ICON=24 (the end-to-end tests do), it also proves
// the size it expects.
#include <windows.h>

#include <dwmapi.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/main_form.h"
#include "app/tray_geometry.h"
#include "framework/desktop.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
#include "tests/unit/tray_picture.h"
#include "tests/unit/win32_main_form_fixture.h"
#include "win32/win32_backend.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A picture's pixels as 0xRRGGBB, top row first.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};

Pixels ReadBitmap(HBITMAP bitmap) {
  Pixels p;
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof bm, &bm)) return p;
  p.width = bm.bmWidth;
  p.height = bm.bmHeight;
  p.rgb.resize(static_cast<size_t>(p.width * p.height));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(p.height), p.rgb.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  for (uint32_t& pixel : p.rgb) pixel &= 0xFFFFFF;
  return p;
}

// The icon's colour picture, and its mask (black where the picture is opaque).
Pixels ReadIcon(IconHandle icon, Pixels* mask = nullptr) {
  ICONINFO info{};
  if (!GetIconInfo(reinterpret_cast<HICON>(icon), &info)) return {};
  Pixels p = ReadBitmap(info.hbmColor);
  if (mask) *mask = ReadBitmap(info.hbmMask);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return p;
}

// Where the pixels of one colour lie, and how many there are.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
  int Height() const { return count ? bottom - top + 1 : 0; }
};

Ink InkOf(const Pixels& p, uint32_t color) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.rgb[static_cast<size_t>(y * p.width + x)] == color) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

class TrayPictureWin32Test : public Win32MainFormTest {
 protected:
  TrayPictureWin32Test() {
    memory->status.totalPhys = 32768ll << 20;
    memory->status.availPhys = 35ll << 20;
    CreateMainForm("[TrayIcon]\r\nTrayInfo=4\r\nFontColor=clWhite\r\nBackColor=clBlack\r\n");
  }
  void ShowFreeMB(int64_t mb) {
    memory->status.availPhys = mb << 20;
    form->SystemProbe->Refresh();
  }
  Pixels Shown() { return ReadIcon(form->TrayIcon->Icon().Handle()); }
};

// The pixels as the reference drawing has them (white and black read the same either way).
std::vector<int32_t> AsColours(const Pixels& p) { return {p.rgb.begin(), p.rgb.end()}; }

TEST_F(TrayPictureWin32Test, PictureHasTheSmallIconSizeAndTheFigureDrawnAtIt) {
  const int size = app.Platform().SmallIconSize();
  EXPECT_EQ(size, GetSystemMetrics(SM_CXSMICON)) << "one monitor here: the taskbar's is the system's";
  if (const char* expected = std::getenv("VELMORA_EXPECT_SMALL_ICON")) {
    EXPECT_EQ(size, std::atoi(expected));
  }

  Pixels mask;
  const Pixels picture = ReadIcon(form->TrayIcon->Icon().Handle(), &mask);
  ASSERT_EQ(picture.width, size);
  ASSERT_EQ(picture.height, size);
  ASSERT_EQ(mask.width, size);
  EXPECT_EQ(InkOf(mask, 0).count, size * size) << "parts of the picture are see-through";
  const auto read = tray_picture::Read(AsColours(picture), size, 0);
  ASSERT_TRUE(read) << "no whole figure in the picture";
  EXPECT_EQ(read->text, "35");
  EXPECT_EQ(read->ink, static_cast<int32_t>(kWhite));
  EXPECT_EQ(read->styleIndex, 0) << "two digits fit the boldest style at every size";
}

// Every figure, from one digit to three and in gigabytes and terabytes, and the progress of a
// run: the icon holds exactly the reference drawing at this size, so the figure is whole and the
// same on every system, fonts or none.
TEST_F(TrayPictureWin32Test, EveryFigureIsThePixelsOfItsReferenceDrawing) {
  const int size = app.Platform().SmallIconSize();
  const TrayGeometry geometry(size);
  std::vector<int64_t> figures;
  for (int64_t mb = 0; mb <= 999; ++mb) figures.push_back(mb);
  for (int64_t mb : {1000, 1234, 9728, 10239, 10240, 23657, 102400, 1023999, 1048576}) figures.push_back(mb);
  for (int64_t mb : figures) {
    ShowFreeMB(mb);
    const TrayText placed = geometry.Figure(static_cast<int32_t>(mb), 0, 0);
    ASSERT_EQ(AsColours(Shown()), tray_picture::Reference(size, placed, kWhite, 0)) << placed.text;
  }
}

TEST_F(TrayPictureWin32Test, OnTheTaskbarsColoursTheMaskLetsTheTaskbarShowAndASwitchRedraws) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  // The user's own choice is put back at the end.
  DWORD before = 0, size = sizeof before;
  const bool had = RegGetValueW(HKEY_CURRENT_USER, key, L"SystemUsesLightTheme", RRF_RT_REG_DWORD,
                                nullptr, &before, &size) == ERROR_SUCCESS;
  auto setLight = [&](std::optional<DWORD> light) {
    if (light) {
      RegSetKeyValueW(HKEY_CURRENT_USER, key, L"SystemUsesLightTheme", REG_DWORD, &*light, sizeof *light);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"SystemUsesLightTheme");
    }
  };
  const std::optional<DWORD> steps[] = {std::nullopt, 1, 0, 1};
  delete form;
  form = nullptr;
  setLight(std::nullopt);
  // No value: the look the system reports decides, by the same rule on every Windows (Wine's
  // taskbar included). The look read must be the system's own.
  const TaskbarLook unchosen = app.Platform().ReadTaskbarLook();
  EXPECT_EQ(unchosen.visualStyle, IsThemeActive() != FALSE);
  BOOL composition = FALSE;
  EXPECT_EQ(unchosen.composition, SUCCEEDED(DwmIsCompositionEnabled(&composition)) && composition);
  EXPECT_EQ(static_cast<uint32_t>(unchosen.buttonFace), GetSysColor(COLOR_3DFACE));
  DWORD argb = 0;  // 0xAARRGGBB
  BOOL opaque = FALSE;
  EXPECT_EQ(unchosen.colorization, SUCCEEDED(DwmGetColorizationColor(&argb, &opaque))
                                       ? std::optional<int32_t>(RGB(argb >> 16, argb >> 8, argb))
                                       : std::nullopt);
  CreateMainForm("[TrayIcon]\r\nTrayInfo=4\r\nFollowTaskbar=1\r\n");
  const int pictureSize = app.Platform().SmallIconSize();
  const TrayText placed = TrayGeometry(pictureSize).Figure(35, 0, 0);
  for (const std::optional<DWORD>& step : steps) {
    setLight(step);
    // As Windows tells every top-level window when the user switches (the program's hidden
    // application window among them).
    SendMessageW(reinterpret_cast<HWND>(app.Platform().ApplicationWindow()), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(app.Platform().ReadTaskbarLook().lightTheme, step ? std::optional<bool>(*step != 0) : std::nullopt);
    const bool light = step ? *step != 0 : TaskbarIsLight(unchosen);
    EXPECT_EQ(TaskbarIsLight(), light);
    const uint32_t ink = light ? 0 : kWhite;
    Pixels mask;
    const Pixels picture = ReadIcon(form->TrayIcon->Icon().Handle(), &mask);
    // The mask: black on the figure only; the picture: the figure's colour there, black around.
    EXPECT_EQ(AsColours(mask), tray_picture::Reference(pictureSize, placed, 0, kWhite))
        << step.value_or(9);
    EXPECT_EQ(AsColours(picture), tray_picture::Reference(pictureSize, placed, static_cast<int32_t>(ink), 0))
        << step.value_or(9);
  }
  if (had) setLight(before);
  else setLight(std::nullopt);
}

TEST_F(TrayPictureWin32Test, ApplicationIconIsThePictureOfTheSmallIconSize) {
  const int size = app.Platform().SmallIconSize();
  form->M_Nothing->Click();
  Pixels mask;
  const Pixels icon = ReadIcon(form->TrayIcon->Icon().Handle(), &mask);
  ASSERT_EQ(icon.width, size) << "loaded at another size, for the shell to stretch";
  ASSERT_EQ(icon.height, size);
  // Drawn at that size from the icon file: only the file's own colours, no blend of a stretch,
  // and the module's green board fills a good part of it.
  const std::vector<uint32_t> palette{0x000000, 0x282828, 0x1E8C28, 0x1E1E1E, 0xFAD228, 0xDCB43C};
  for (uint32_t pixel : icon.rgb)
    ASSERT_NE(std::find(palette.begin(), palette.end(), pixel), palette.end()) << std::hex << pixel;
  EXPECT_GE(InkOf(icon, 0x1E8C28).count * 4, size * size);
}

// The bench the tests run on has the fonts Windows has under the names asked for: the bitmap
// MS Sans Serif (fixed sizes, nothing under 13 pixels), Tahoma and Marlett. On it a system font
// could never have drawn "100" or "23G" into 16 pixels: the bitmap face gives its smallest size
// whatever smaller height is asked, too wide for the picture.
TEST(BenchFontsWin32Test, MsSansSerifIsTheBitmapFaceAndTahomaAndMarlettAreThere) {
  HDC screen = GetDC(nullptr);
  auto faceOf = [&](const wchar_t* name, int height, TEXTMETRICW& metrics, SIZE& hundred, SIZE& gigabytes) {
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, name);
    HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    GetTextMetricsW(screen, &metrics);
    GetTextExtentPoint32W(screen, L"100", 3, &hundred);
    GetTextExtentPoint32W(screen, L"23G", 3, &gigabytes);
    SelectObject(screen, old);
    DeleteObject(font);
    return std::wstring(face);
  };
  TEXTMETRICW metrics{};
  SIZE hundred{}, gigabytes{};
  for (int height : {8, 10, 12}) {
    ASSERT_EQ(faceOf(L"MS Sans Serif", height, metrics, hundred, gigabytes), L"MS Sans Serif");
    EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0)
        << "a scalable stand-in, not the bitmap face Windows has";
    EXPECT_GE(metrics.tmHeight, 13) << "the bitmap face has nothing smaller";
    EXPECT_GT(hundred.cx, 16) << height;
    EXPECT_GT(gigabytes.cx, 16) << height;
  }
  EXPECT_EQ(faceOf(L"Tahoma", 11, metrics, hundred, gigabytes), L"Tahoma");
  EXPECT_NE(metrics.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  EXPECT_EQ(faceOf(L"Marlett", 11, metrics, hundred, gigabytes), L"Marlett");
  ReleaseDC(nullptr, screen);
}

}  // namespace
