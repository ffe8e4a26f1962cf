#pragma once
// The "last run" window: what the latest optimisation did (app/last_run_text.h), in static
// texts laid out for the language shown (app/last_run_layout.h), with a Close button that
// Enter and Esc press. Modal; a new one is made for each showing.
#include <vector>

#include "app/last_run_layout.h"
#include "framework/dialog_form.h"

class TLastRunForm : public TDialogForm {
 public:
  TLastRunForm(TComponent* owner, const LastRunView& view);

  std::vector<TStaticLabel*> Texts;
  TButton* B_Close;

 private:
  TLastRunForm(TComponent* owner, const LastRunLayout& layout);
};
