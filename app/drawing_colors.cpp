// Which colours the tray figure and the meter are drawn in, and how the main form follows a
// switch of high-contrast theme, or of the taskbar between light and dark, while it runs.
#include "app/drawing_colors.h"

#include "app/main_form.h"
#include "framework/desktop.h"

TDrawingColors ColorsToDraw(const TDrawingColors& chosen,
                            const std::optional<HighContrastTheme>& contrast, bool lightTaskbar) {
  if (contrast) return {contrast->windowText, contrast->window, contrast->windowText, contrast->window};
  TDrawingColors colors = chosen;
  if (chosen.trayOnTaskbar) colors.trayFont = lightTaskbar ? clBlack : clWhite;
  return colors;
}

void TMainForm::SetChosenColors(const TDrawingColors& colors) {
  chosenColors_ = colors;
  ColorsChanged(this);  // what shows takes them at once
}

void TMainForm::ApplyDrawingColors() {
  const std::optional<HighContrastTheme> contrast = HighContrastColors();
  highContrast_ = contrast.has_value();
  const TDrawingColors colors = ColorsToDraw(chosenColors_, contrast, TaskbarIsLight());
  trayOnTaskbar_ = colors.trayOnTaskbar;
  FTrayBitmap->Canvas().Font.Color = colors.trayFont;
  FTrayBitmap->Canvas().Brush.SetColor(colors.trayBack);
  L_Meter->Font.Color = colors.meterFont;
  L_MeterValue->Font.Color = colors.meterFont;
  SetColor(colors.meterBack);  // repaints the window
}

bool TMainForm::MeterOnWallpaper() const {
  // Figures in the theme's colours need the theme's background to be read.
  return FTransparent && !highContrast_;
}

void TMainForm::ColorsChanged(TObject*) {
  if (!FTrayBitmap || !TrayIcon) return;
  ApplyDrawingColors();
  // The figure shown is drawn again in the new colours; a banner's next frame takes them, and
  // the application icon is the system's to draw.
  const int32_t shown = TrayIcon->Tag();
  if (shown == kNoPicture || shown == kApplicationIconShown) return;
  TrayIcon->SetTag(kNoPicture);
  DrawTrayNumber(shown);
}
