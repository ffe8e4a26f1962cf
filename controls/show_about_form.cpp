#include "controls/show_about_form.h"

#include <memory>

#include "controls/about_form.h"
#include "framework/application.h"

void ShowAboutDialog() {
  auto form = std::make_unique<TAboutForm>(Application);
  AboutForm = form.get();
  struct Forget {
    ~Forget() { AboutForm = nullptr; }
  } forget;
  form->ShowModal();
}
