// The dialogs on monitors of different scales: each opens laid out for the monitor it opens on,
// whatever the resolution the program started at, and lays itself out again (frame, controls,
// fonts) when the user moves it to a monitor of another scale.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/about_form.h"
#include "framework/dpi.h"
#include "tests/unit/main_form_fixture.h"

namespace {

// The primary monitor at 200 %, a second one right of it at 100 %; the system's resolution (the
// one the program started at) is 96.
const std::vector<HeadlessBackend::Monitor> kMixedScales = {
    {{0, 0, 1024, 768}, {0, 0, 1024, 728}, 192},
    {{1024, 0, 2048, 768}, {1024, 0, 2048, 728}, 96},
};

// A window of the dialog and where it lies at 96 DPI.
struct Probe {
  WindowHandle window;
  TBounds bounds96;
  bool painted;  // a label the backend paints (its font follows the look's resolution)
};

struct DialogDpiCase {
  const char* name;
  int clientWidth, clientHeight;  // at 96 DPI
  const char* closeButton;
  void (*open)(TMainForm& form);
  std::vector<Probe> (*probes)();
};

std::ostream& operator<<(std::ostream& out, const DialogDpiCase& c) { return out << c.name; }

TSettingForm* ShownSettingForm() {
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TSettingForm*>(Application->Components(i))) return form;
  return nullptr;
}

class DialogDpiTest : public MainFormTest, public testing::WithParamInterface<DialogDpiCase> {
 protected:
  void ExpectLaidOutFor(WindowHandle dialog, int dpi) {
    const DialogDpiCase& c = GetParam();
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    const HeadlessBackend::WindowRecord* window = platform->Window(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, ScaleForDpi(c.clientWidth, dpi));
    EXPECT_EQ(window->height, ScaleForDpi(c.clientHeight, dpi));
    // Every control, inside pages and spin edits too, has its font and sizes for it.
    for (WindowHandle control : platform->Descendants(dialog)) {
      EXPECT_EQ(platform->Control(control)->dpi, dpi) << platform->Window(control)->caption;
      EXPECT_EQ(platform->ControlFontHeight(control), ScaleForDpi(12, dpi));
    }
    for (const Probe& probe : c.probes()) {
      const HeadlessBackend::WindowRecord* w = platform->Window(probe.window);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ((std::vector<int>{w->left, w->top, w->width, w->height}),
                (std::vector<int>{ScaleForDpi(probe.bounds96.left, dpi), ScaleForDpi(probe.bounds96.top, dpi),
                                  ScaleForDpi(probe.bounds96.width, dpi), ScaleForDpi(probe.bounds96.height, dpi)}))
          << w->caption;
      if (probe.painted) {
        EXPECT_EQ(platform->TextControl(probe.window)->look.dpi, dpi);
      }
    }
  }
};

TEST_P(DialogDpiTest, OpensAtItsMonitorsResolutionAndFollowsAMoveToAnother) {
  const DialogDpiCase& c = GetParam();
  platform->SetMonitors(kMixedScales);
  Start();
  bool shown = false;
  platform->OnNextModal([&](WindowHandle dialog) {
    shown = true;
    ExpectLaidOutFor(dialog, 192);  // centred on the primary monitor
    platform->DragWindowTo(dialog, 1200, 100);
    ExpectLaidOutFor(dialog, 96);
    platform->DragWindowTo(dialog, 100, 100);
    ExpectLaidOutFor(dialog, 192);
    platform->Click(platform->FindControl(dialog, c.closeButton));
  });
  c.open(*form);
  EXPECT_TRUE(shown);
  EXPECT_EQ(platform->modalsLeftOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogDpiTest,
    testing::Values(
        DialogDpiCase{"settings dialog", 405, 206, "キャンセル", [](TMainForm& form) { form.SettingsDialog(); },
                      [] {
                        TSettingForm* f = ShownSettingForm();
                        return std::vector<Probe>{{f->B_OK->Handle(), {232, 156, 75, 25}, false},
                                                  {f->TreeView->Handle(), {8, 9, 123, 135}, false}};
                      }},
        DialogDpiCase{"About window", 204, 133, "OK", [](TMainForm& form) { form.M_About->Click(); },
                      [] {
                        return std::vector<Probe>{{AboutForm->Button1->Handle(), {120, 103, 75, 25}, false},
                                                  {AboutForm->Label1->Handle(), {66, 9, 55, 12}, true},
                                                  {AboutForm->LightLabel1->Handle(), {32, 48, 163, 12}, true}};
                      }}),
    [](const testing::TestParamInfo<DialogDpiCase>& info) {
      return info.index == 0 ? std::string("SettingsDialog") : std::string("AboutWindow");
    });

// A spin edit's arrows are as wide as the system's scroll arrow at the dialog's resolution, and
// its text ends where they begin.
TEST_F(MainFormTest, SpinEditArrowsFollowTheDialogToAMonitorOfAnotherScale) {
  platform->SetMonitors(kMixedScales);
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    for (int dpi : {192, 96}) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI");
      const HeadlessBackend::WindowRecord* arrows = platform->Window(f.E_PosX->UpDown()->Handle());
      const HeadlessBackend::WindowRecord* edit = platform->Window(f.E_PosX->Handle());
      EXPECT_EQ(arrows->width, ScaleForDpi(16, dpi));
      EXPECT_EQ(arrows->left, edit->width - arrows->width - 5);
      EXPECT_EQ(platform->Control(f.E_PosX->Handle())->areaRight, edit->width - arrows->width - 2);
      platform->DragWindowTo(f.Handle(), 1200, 100);
    }
    platform->Click(f.B_Cancel->Handle());
  });
}

}  // namespace
