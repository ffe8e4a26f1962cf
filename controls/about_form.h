#pragma once
// TAboutForm: the small modal window with the program's name, version, icon and copyright line,
// and links to its home page and its mail address. A new one is made for each showing.
#include <string>

#include "controls/light_label.h"
#include "framework/form.h"
#include "framework/painted_label.h"

// This program's own addresses and copyright line.
constexpr char kAboutHomePage[] = "https://velmora.org/";
constexpr char kAboutMailAddress[] = "dev@velmora.org";
constexpr char kAboutCopyright[] = "Copyright (C) 2026 Velmora Team";

class TAboutForm : public TForm {
 public:
  explicit TAboutForm(TComponent* owner);

  TPaintedLabel* Label1;  // "Velmora"
  TPaintedLabel* Label2;  // "Ver " and the version
  TPaintedLabel* Label4;  // "HP"
  TLightLabel* LightLabel1;
  TPaintedLabel* Label5;  // "E-Mail"
  TLightLabel* LightLabel2;
  TPaintedLabel* Label3;  // the copyright line

  void LightLabel1Click(TObject* sender);
  void LightLabel2Click(TObject* sender);
};

// The one open About window, or nullptr.
extern TAboutForm* AboutForm;
