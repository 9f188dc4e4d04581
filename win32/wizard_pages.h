// The end user's wizard pages (dialogs 130 to 132) as child dialogs in the
// main window's frame, with the main window laid out around it. What is
// shown when is decided by app::Wizard.
#pragma once

#include <map>
#include <memory>

#include "app/main_dialog/main_window_view.h"
#include "win32/dialog_window.h"

namespace winui {

class WizardPage final : public DialogWindow {
 public:
  // Creates the page and fills its text controls from the string table.
  WizardPage(HWND mainWindow, int dialog);

 private:
  INT_PTR onMessage(UINT, WPARAM, LPARAM) override { return FALSE; }
};

class WizardPages {
 public:
  // The pages, hidden, and the main window's buttons 1 and 2, the update
  // page and the status line moved to their places in the wizard.
  void create(HWND mainWindow, HWND updatePage);
  void showOnly(app::WizardPage page);

 private:
  std::map<app::WizardPage, std::unique_ptr<WizardPage>> pages_;
};

}  // namespace winui
