// What the wizard asks of the main window besides its DialogView: the three
// page windows (dialogs 130 to 132). The Qt window implements it; tests
// record it.
#pragma once

namespace app {

class WizardView {
 public:
  virtual ~WizardView() = default;
  // Creates the three pages as hidden child windows in a frame that fits
  // them, each filling its texts as it is created, and lays the main window
  // out around that frame (buttons 1 and 2 below the pages, Next the default
  // button).
  virtual void createWizardPages() = 0;
  // Shows or hides a page by its dialog number. A page that was never
  // created as a window has nothing to show.
  virtual void showWizardPage(int dialog, bool shown) = 0;
};

}  // namespace app
