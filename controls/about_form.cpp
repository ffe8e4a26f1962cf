#include "controls/about_form.h"

#include "framework/version.h"
#include "texts/texts.h"

TAboutForm* AboutForm = nullptr;

namespace {
constexpr char kPGothic[] = "ＭＳ Ｐゴシック";

// Sizes in points at 96 DPI: 12 pixels is 9 points, 11 pixels about 8.
TFont LabelFont(const char* name, int size, bool bold) {
  TFont font;
  font.Name = name;
  font.Size = size;
  font.Bold = bold;
  font.Color = clWindowText;
  return font;
}

template <class L>
L* Place(TAboutForm* form, const char* name, const std::string& caption, int left, int top, int width, int height,
         const TFont& font) {
  auto* label = new L(form);  // made visible on the form below, once set up
  label->SetName(name);
  label->Caption = caption;
  label->Left = left;
  label->Top = top;
  label->Width = width;
  label->Height = height;
  label->Font = font;
  label->Color = clBtnFace;
  return label;
}

void SetUpLink(TLightLabel* link, TJumpType type, const std::string& target) {
  TFont font = LabelFont(kPGothic, 9, false);
  font.Color = clBlue;
  link->SetDefaultFont(font);
  font.Color = clYellow;
  font.Underline = true;
  link->LightFont = font;
  font.Color = clRed;
  font.Underline = false;
  link->ClickFont = font;
  link->Cursor = TCursor::HandPoint;
  link->JumpType = type;
  link->JumpTo = target;
}
}  // namespace

TAboutForm::TAboutForm(TComponent* owner) : TDialogForm(owner, TextOf(TextId::AboutCaption), 204, 133) {
  IconImage = Place<TPaintedLabel>(this, "IconImage", "", 6, 7, 32, 32, TFont());
  IconImage->ApplicationIcon = true;
  Label1 = Place<TPaintedLabel>(this, "Label1", "Velmora", 66, 9, 55, 12, LabelFont(kPGothic, 9, true));
  Label2 = Place<TPaintedLabel>(this, "Label2", std::string("Ver ") + VELMORA_VERSION_TEXT, 90, 25, 49, 13,
                                LabelFont("MS Sans Serif", 9, true));
  Label4 = Place<TPaintedLabel>(this, "Label4", "HP", 8, 48, 18, 13, LabelFont("MS Sans Serif", 9, true));
  // Outside Japanese the links' Gothic may be stood in for by a font with deeper descenders: the
  // links are two pixels taller there, so that no "g" or "p" is cut.
  const int linkHeight = CurrentLanguage() == Language::Japanese ? 12 : 14;
  LightLabel1 = Place<TLightLabel>(this, "LightLabel1", kAboutHomePage, 32, 48, 163, linkHeight, TFont());
  SetUpLink(LightLabel1, jtHome, kAboutHomePage);
  Label5 = Place<TPaintedLabel>(this, "Label5", "E-Mail", 3, 66, 36, 13, LabelFont("MS Sans Serif", 9, true));
  LightLabel2 = Place<TLightLabel>(this, "LightLabel2", kAboutMailAddress, 46, 66, 108, linkHeight, TFont());
  SetUpLink(LightLabel2, jtMail, kAboutMailAddress);
  Label3 = Place<TPaintedLabel>(this, "Label3", kAboutCopyright, 18, 84, 168, 13,
                                LabelFont("MS Sans Serif", 8, false));
  LightLabel1->OnClick = [this](TObject* sender) { LightLabel1Click(sender); };
  LightLabel2->OnClick = [this](TObject* sender) { LightLabel2Click(sender); };
  for (TPaintedLabel* label : {IconImage, Label1, Label2, Label4, Label5, Label3})
    label->CreateWindowOn(Handle());
  for (TLightLabel* link : {LightLabel1, LightLabel2}) link->CreateWindowOn(Handle());

  Button1 = new TButton(this, Handle(), {120, 103, 75, 25}, "OK");
  Button1->SetName("Button1");
  Button1->Default = true;  // Enter
  Button1->Cancel = true;   // Esc
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  OnShow = [this](TObject*) { Button1->SetFocus(); };
}

// Closing a modal window ends its loop with a cancel; the caller then frees the window.
void TAboutForm::Button1Click(TObject*) { ModalResult = mrCancel; }
// The label has opened its target already.
void TAboutForm::LightLabel1Click(TObject*) { ModalResult = mrCancel; }
void TAboutForm::LightLabel2Click(TObject*) { ModalResult = mrCancel; }
