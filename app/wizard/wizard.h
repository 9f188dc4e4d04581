// The wizard behind the Next command (control 1 of dialog 102): the page
// step with its power check, the page table and the labels of buttons 1 and
// 2. The Qt pages only show what this class decides.
//
// With [SETTING] "Wizard" 0 the window stays dialog 102: the pages are never
// created, buttons 1 and 2 stay hidden, and the step still runs should Next
// arrive. With 1 the window is the end user's wizard (laid out so at start-up):
// the welcome page first, and "Yes" on the continue page starts the update
// through the same test run as the Flash button.
#pragma once

#include <cstdint>

#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "app/wizard/button_labels.h"

namespace app {

// The power message's two lines, in a box captioned "Error" with one OK
// button and no icon.
inline constexpr const char* kPowerMessageCaption = "Error";
inline constexpr const char* kPowerMessage =
    "This process requires power to avoid an accidental power-off during an update.\n"
    "Connect the AC adapter to the system.";

class Wizard {
 public:
  Wizard(MainDialog& dialog, MainWindowView& view);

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
  void showPage(WizardPage page);
  void startUpdate();

  MainDialog& dialog_;
  MainWindowView& view_;
  int32_t pageIndex_ = 0;
  bool endUserMode_ = false;
};

}  // namespace app
