// The tray picture on the real Win32 API, read back from the icon the program made: it has the
// shell's small-icon size, its digits are drawn at that size (not a small picture stretched),
// and every figure is drawn whole. Run in a Wine prefix at 144 DPI with
// VELMORA_EXPECT_SMALL_ICON=24 (the end-to-end tests do), it also proves the size it expects.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/main_form.h"
#include "app/tray_geometry.h"
#include "optimiser/fake_memory_blocks.h"
#include "probe/sources/fake_sources.h"
#include "probe/system_probe.h"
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

TEST_F(TrayPictureWin32Test, PictureHasTheSmallIconSizeAndDigitsDrawnAtIt) {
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
  const Ink digits = InkOf(picture, kWhite);
  ASSERT_GT(digits.count, 0) << "nothing drawn";
  // "35" in the 10-point bold font, 13 pixels at 16 × 16: digits of at least half the picture's
  // height at every size, starting near x = 1 scaled.
  EXPECT_GE(digits.Height() * 2, size);
  EXPECT_LE(digits.left, size / 4);
  EXPECT_EQ(InkOf(picture, 0).count + digits.count, size * size) << "the rest is back colour";
}

// Every figure, from one digit to three and in gigabytes, in the font the system really gives
// for the face asked: as many pixels inked in the picture as the same text inks with room all
// round, so no digit lost a column at an edge.
TEST_F(TrayPictureWin32Test, EveryFigureIsDrawnWholeInsideThePicture) {
  const int size = app.Platform().SmallIconSize();
  std::vector<int64_t> figures;
  for (int64_t mb = 0; mb <= 999; ++mb) figures.push_back(mb);
  for (int64_t mb : {1000, 1234, 9728, 10239, 23657, 102400, 1048576}) figures.push_back(mb);
  for (int64_t mb : figures) {
    ShowFreeMB(mb);
    const Pixels picture = Shown();
    const Ink ink = InkOf(picture, kWhite);

    // The same text in the same font on a picture with room all round.
    const TrayGeometry geometry(size);
    FontSpec font{"MS Sans Serif", 9, false, static_cast<int32_t>(0x00FFFFFF), 0};
    const TrayText text = geometry.Figure(static_cast<int32_t>(mb), 0, 0,
                                          [&](const std::string& t, int height, bool bold) {
                                            FontSpec f = font;
                                            f.height = height;
                                            f.bold = bold;
                                            return app.Platform().TextWidth(t, f);
                                          });
    font.height = text.height;
    font.bold = text.bold;
    TBitmap roomy(size * 4, size * 4);
    roomy.Canvas().Brush.SetColor(clBlack);
    roomy.Canvas().FillRect(0, 0, size * 4, size * 4);
    app.Platform().DrawText(roomy.Handle(), size, size, text.text, font, true, clBlack);
    const Ink whole = InkOf(ReadBitmap(reinterpret_cast<HBITMAP>(roomy.Handle())), kWhite);

    ASSERT_EQ(text.text, TrayFigureText(static_cast<int32_t>(mb)));
    ASSERT_GT(whole.count, 0) << text.text;
    ASSERT_EQ(ink.count, whole.count) << text.text << " lost pixels at the picture's edge";
  }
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

}  // namespace
