#include "settings/show_setting_form.h"

#include <memory>

#include "framework/application.h"
#include "settings/setting_form.h"

void ShowSettingsDialog(TSettingsHost& host) {
  // Made afresh for each use, so every opening reads the file anew.
  auto form = std::make_unique<TSettingForm>(Application, host);
  form->AfterConstruction();
  form->ShowModal();
}
