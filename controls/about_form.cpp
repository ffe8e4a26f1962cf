#include "controls/about_form.h"

#include "framework/version.h"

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
L* Place(TAboutForm* form, const std::string& caption, int left, int top, int width, int height,
         const TFont& font) {
  auto* label = new L(form);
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

TAboutForm::TAboutForm(TComponent* owner) : TForm(owner) {
  Label1 = Place<TPaintedLabel>(this, "Velmora", 66, 9, 55, 12, LabelFont(kPGothic, 9, true));
  Label2 = Place<TPaintedLabel>(this, std::string("Ver ") + VELMORA_VERSION_TEXT, 90, 25, 49, 13,
                                LabelFont("MS Sans Serif", 9, true));
  Label4 = Place<TPaintedLabel>(this, "HP", 8, 48, 18, 13, LabelFont("MS Sans Serif", 9, true));
  LightLabel1 = Place<TLightLabel>(this, kAboutHomePage, 32, 48, 163, 12, TFont());
  SetUpLink(LightLabel1, jtHome, kAboutHomePage);
  Label5 = Place<TPaintedLabel>(this, "E-Mail", 3, 66, 36, 13, LabelFont("MS Sans Serif", 9, true));
  LightLabel2 = Place<TLightLabel>(this, kAboutMailAddress, 46, 66, 108, 12, TFont());
  SetUpLink(LightLabel2, jtMail, kAboutMailAddress);
  Label3 = Place<TPaintedLabel>(this, kAboutCopyright, 18, 84, 168, 13,
                                LabelFont("MS Sans Serif", 8, false));
  LightLabel1->OnClick = [this](TObject* sender) { LightLabel1Click(sender); };
  LightLabel2->OnClick = [this](TObject* sender) { LightLabel2Click(sender); };
}

// The label has opened its target already.
void TAboutForm::LightLabel1Click(TObject*) { AboutForm->Close(); }
void TAboutForm::LightLabel2Click(TObject*) { AboutForm->Close(); }
