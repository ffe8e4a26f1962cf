// The shell shows the tray picture at its small-icon size, which follows the display's
// resolution. When that changes while the program runs, the two tray bitmaps are made anew at
// the new size and the picture shown is drawn again at once, so it is never stretched.
#include <memory>

#include "app/main_form.h"
#include "app/tray_geometry.h"
#include "framework/dpi.h"

void TMainForm::DisplayChanged(TObject*) {
  if (!FTrayBitmap || !FMaskBitmap || !TrayIcon) return;
  const TrayGeometry geometry(SmallIconSize());
  const int size = geometry.PictureSize();
  if (size == FTrayBitmap->Width()) return;  // a change that leaves the picture as it is

  std::unique_ptr<TBitmap> picture, mask;
  try {
    picture = std::make_unique<TBitmap>(size, size);
    mask = std::make_unique<TBitmap>(size, size);
  } catch (const std::exception&) {
    return;  // out of resources: the picture keeps its size and the shell stretches it
  }
  picture->Canvas().Font = FTrayBitmap->Canvas().Font;
  picture->Canvas().Brush = FTrayBitmap->Canvas().Brush;
  mask->Canvas().Brush.SetColor(clBlack);
  mask->Canvas().FillRect(0, 0, size, size);
  FTrayBitmap = std::move(picture);
  FMaskBitmap = std::move(mask);
  FIconInfo.hbmColor = FTrayBitmap->Handle();
  FIconInfo.hbmMask = FMaskBitmap->Handle();

  // What is shown comes again at the new size: a number or progress value drawn anew, the
  // application icon in its picture of that size.
  const int32_t shown = TrayIcon->Tag();
  if (shown == kNoPicture) return;
  TrayIcon->SetTag(kNoPicture);
  DrawTrayNumber(shown);
}
