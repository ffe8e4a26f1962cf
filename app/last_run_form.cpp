/*
 * Builds the window from a finished plan: one static text per placed text, then the button, which
 * takes the focus on showing.
 */
#include "app/last_run_form.h"

#include "texts/texts.h"

// Plans first and delegates, because the base class needs the width and height before this
// constructor's body runs.
TLastRunForm::TLastRunForm(TComponent* owner, const LastRunView& view)
    : TLastRunForm(owner, PlanLastRunLayout(view, [](const std::string& text) { return DialogTextWidth(text); })) {}

TLastRunForm::TLastRunForm(TComponent* owner, const LastRunLayout& layout)
    : TDialogForm(owner, TextOf(TextId::LastRunCaption), layout.width, layout.height) {
  SetName("LastRunForm");
  for (const PlacedText& text : layout.texts) Texts.push_back(new TStaticLabel(this, Handle(), text.bounds, text.text));
  B_Close = new TButton(this, Handle(), layout.close, TextOf(TextId::LastRunClose));
  B_Close->SetName("B_Close");
  B_Close->Default = true;  // Enter
  B_Close->Cancel = true;   // Esc
  B_Close->ModalResult = mrCancel;
  OnShow = [this](TObject*) { B_Close->SetFocus(); };
}
