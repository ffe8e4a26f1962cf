#include "controls/show_about_form.h"

#include <memory>

#include "controls/about_form.h"
#include "framework/application.h"

void ShowAboutDialog() {
  // One About window: asked for again (the tray menu stays live while it is up), the open one
  // comes to the front.
  if (AboutForm) {
    AboutForm->SetForeground();
    return;
  }
  auto form = std::make_unique<TAboutForm>(Application);
  AboutForm = form.get();
  struct Forget {
    ~Forget() { AboutForm = nullptr; }
  } forget;
  form->ShowModal();
}
