// The wizard behind the Next command (control 1 of dialog 102): the page
// step with its power check, the page table and the labels of buttons 1 and
// 2. The Qt pages only show what this class decides.
//
// With [SETTING] "Wizard" 0 the window stays dialog 102: the pages are never
// created, buttons 1 and 2 stay hidden, and the step still runs should Next
// arrive. With 1 the window is the end user's wizard: the pages are created,
// buttons 1 and 2 shown, the station controls hidden, the welcome page first,
// and "Yes" on the continue page starts the update through the same test run
// as the Flash button.
#pragma once

#include <cstdint>

#include "app/dialog/dialog_view.h"
#include "app/main_dialog/main_dialog.h"
#include "app/wizard/button_labels.h"
#include "app/wizard/wizard_view.h"

namespace app {

// The power message's two lines, in a box captioned "Error" with one OK
// button and no icon.
inline constexpr const char* kPowerMessageCaption = "Error";
inline constexpr const char* kPowerMessage =
    "This process requires power to avoid an accidental power-off during an update.\n"
    "Connect the AC adapter to the system.";

class Wizard {
 public:
  Wizard(MainDialog& dialog, DialogView& view, WizardView& pages);

  // After the main dialog's initialisation (it has read the settings):
  // page index 0, and in wizard mode the end user's window.
  void OnInitDialog();

  // The Next command: the page step.
  void OnNext();

  int32_t pageIndex() const { return pageIndex_; }
  bool endUserMode() const { return endUserMode_; }

 private:
  // True unless the power status says the system runs on battery.
  bool PowerCheckPasses();
  // In the order welcome, AC warning, update, continue.
  void showPages(bool welcome, bool acWarning, bool update, bool continuePage);
  void startUpdate();

  MainDialog& dialog_;
  DialogView& view_;
  WizardView& pages_;
  int32_t pageIndex_ = 0;
  bool endUserMode_ = false;
};

}  // namespace app
