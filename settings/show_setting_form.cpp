#include "settings/show_setting_form.h"

#include <memory>

#include "app/main_form.h"
#include "framework/application.h"
#include "settings/setting_form.h"

void ShowSettingsDialog() {
  // Made afresh for each use, so every opening reads the file anew.
  auto form = std::make_unique<TSettingForm>(Application, MainForm);
  form->AfterConstruction();
  form->ShowModal();
}
