#pragma once
// TAboutForm: the small modal window with the program's name, version, icon and copyright line,
// and links to its home page and its mail address. A new one is made for each showing.
#include <string>

#include "controls/light_label.h"
#include "framework/dialog_form.h"
#include "framework/painted_label.h"

// This program's own addresses and copyright line.
constexpr char kAboutHomePage[] = "https://velmora.org/";
constexpr char kAboutMailAddress[] = "dev@velmora.org";
// The holder as LICENSE names it; the sign, not the word, so that the line fits its 168 pixels.
constexpr char kAboutCopyright[] = "© 2026 The Velmora developers";

class TAboutForm : public TDialogForm {
 public:
  explicit TAboutForm(TComponent* owner);

  TPaintedLabel* IconImage;  // the program's main icon
  TPaintedLabel* Label1;     // "Velmora"
  TPaintedLabel* Label2;     // "Ver " and the version
  TPaintedLabel* Label4;     // "HP"
  TLightLabel* LightLabel1;  // the home page
  TPaintedLabel* Label5;     // "E-Mail"
  TLightLabel* LightLabel2;  // the mail address
  TPaintedLabel* Label3;     // the copyright line
  TButton* Button1;          // "OK", the only control that takes the focus

  void Button1Click(TObject* sender);
  void LightLabel1Click(TObject* sender);
  void LightLabel2Click(TObject* sender);
};

// The one open About window, or nullptr.
extern TAboutForm* AboutForm;
