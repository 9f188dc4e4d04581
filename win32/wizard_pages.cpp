/*
 * Builds the wizard's child dialogs, arranges them and the main window's own controls, and
 * switches between them. WizardPages::create fills the page map that showOnly walks, so it has to
 * run first. Each page picks its texts from one table by dialog id, and positions are given in the
 * main window's dialog units.
 */
#include "win32/wizard_pages.h"

// The string table's reader is the wizard's own, not the system's macro of that name.
#undef LoadString

#include "app/dialog_templates/control_ids.h"
#include "app/dialog_templates/wizard_layout.h"
#include "app/wizard/wizard_strings.h"
#include "platform/windows/windows_text.h"

namespace winui {
namespace {

// One row for each text control, so a dialog may have several, as the welcome page does.
struct PageText {
  int dialog;
  int control;
  int string;
};

constexpr PageText kPageTexts[] = {
    {IDD_WELCOME_PAGE, app::wizard_control::kWelcomeTitle, app::wizard_string::kWelcomeTitle},
    {IDD_WELCOME_PAGE, app::wizard_control::kWelcomeText, app::wizard_string::kWelcomeText},
    {IDD_AC_WARNING_PAGE, app::wizard_control::kAcWarningText, app::wizard_string::kAcWarningText},
    {IDD_CONTINUE_PAGE, app::wizard_control::kContinueText, app::wizard_string::kContinueText},
};

// HWND_TOP also raises the control, so windows with the same parent stack in call order, the last
// one placed on top.
void place(HWND dialog, HWND control, const app::DialogRect& rect) {
  const RECT pixels = dialogUnitsToPixels(dialog, rect.x, rect.y, rect.width, rect.height);
  SetWindowPos(control, HWND_TOP, pixels.left, pixels.top, pixels.right - pixels.left,
               pixels.bottom - pixels.top, SWP_NOACTIVATE);
}

}  // namespace

WizardPage::WizardPage(HWND mainWindow, int dialog) {
  create(dialog, mainWindow);
  for (const PageText& text : kPageTexts) {
    if (text.dialog == dialog) {
      SetDlgItemTextW(handle(), text.control,
                      platform::utf8ToWide(app::LoadString(text.string)).c_str());
    }
  }
  // The main window's buttons serve every page.
  EnableWindow(item(IDOK), FALSE);
  EnableWindow(item(IDCANCEL), FALSE);
}

void WizardPages::create(HWND mainWindow, HWND updatePage) {
  // A repeated call changes nothing, the layout included.
  if (!pages_.empty()) return;
  pages_[app::WizardPage::Welcome] = std::make_unique<WizardPage>(mainWindow, IDD_WELCOME_PAGE);
  pages_[app::WizardPage::AcWarning] =
      std::make_unique<WizardPage>(mainWindow, IDD_AC_WARNING_PAGE);
  pages_[app::WizardPage::Continue] = std::make_unique<WizardPage>(mainWindow, IDD_CONTINUE_PAGE);
  // The pages share one rectangle, which is why showOnly hides the others.
  for (const auto& [page, window] : pages_) place(mainWindow, window->handle(), app::kWizardFrame);
  // The window's client area fits the wizard.
  RECT frame =
      dialogUnitsToPixels(mainWindow, 0, 0, app::kWizardWindowWidth, app::kWizardWindowHeight);
  // Grows the client rectangle by the borders and caption, with no menu bar. Left and top turn
  // negative, so the size is taken as differences: with 8-pixel side borders, 0 to 400 becomes -8
  // to 408, 416 wide.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(mainWindow, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(mainWindow, GWL_EXSTYLE)));
  SetWindowPos(mainWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  place(mainWindow, updatePage, app::kWizardUpdatePage);
  place(mainWindow, GetDlgItem(mainWindow, app::control::kStationStatus), app::kWizardStatusLine);
  place(mainWindow, GetDlgItem(mainWindow, app::control::kNext), app::kWizardNext);
  place(mainWindow, GetDlgItem(mainWindow, app::control::kExit), app::kWizardExit);
  // Drawn as the default button: Enter presses it.
  SendMessageW(mainWindow, DM_SETDEFID, app::control::kNext, 0);
}

void WizardPages::showOnly(app::WizardPage shown) {
  for (const auto& [page, window] : pages_) {
    // SW_SHOWNA shows the page without activating it. A value that has no entry in the map hides
    // them all.
    ShowWindow(window->handle(), page == shown ? SW_SHOWNA : SW_HIDE);
  }
}

}  // namespace winui
