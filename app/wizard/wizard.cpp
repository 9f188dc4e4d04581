#include "app/wizard/wizard.h"

#include "app/dialog/dialog_ids.h"
#include "app/wizard/wizard_strings.h"
#include "diag/trace.h"
#include "platform/power/power_status.h"

namespace app {

Wizard::Wizard(MainDialog& dialog, DialogView& view, WizardView& pages)
    : dialog_(dialog), view_(view), pages_(pages) {}

void Wizard::OnInitDialog() {
  pageIndex_ = 0;
  endUserMode_ = dialog_.settings().setting.wizard != 0;
  if (!endUserMode_) return;
  pages_.createWizardPages();
  // An end user starts nothing but the wizard's own update.
  for (const int station :
       {control::kResultBanner, control::kFlash, control::kUsbIndicator, control::kSelect}) {
    view_.showControl(station, false);
  }
  view_.showControl(control::kNext, true);
  view_.showControl(control::kExit, true);
  showPages(true, false, false, false);
}

void Wizard::OnNext() {
  if (pageIndex_ == 1 && !PowerCheckPasses()) {
    view_.showMessage({kPowerMessageCaption, kPowerMessage, MessageIcon::None, MessageButtons::Ok});
    pageIndex_ = -1;
    SetButtonLabels(view_, ButtonLabels::NextExit);
  }
  switch (pageIndex_) {
    case -1:
      showPages(true, false, false, false);
      pageIndex_ = 0;
      break;
    case 0:
      showPages(false, true, false, false);
      pageIndex_ = 1;
      break;
    case 1:
      showPages(false, false, false, true);
      SetButtonLabels(view_, ButtonLabels::YesNo);
      pageIndex_ = 2;
      break;
    case 2:
      showPages(false, false, true, false);
      pageIndex_ = 3;
      if (endUserMode_) startUpdate();
      break;
    case 3:
      // Ignored while the update page is busy; otherwise the process ends
      // with its result code, exactly as Exit does.
      dialog_.OnExit();
      break;
    default:
      break;
  }
}

bool Wizard::PowerCheckPasses() {
  // A failed query and an unknown line status pass, as on a desktop machine.
  const auto status = platform::queryAcLineStatus();
  const bool onBattery = status == platform::AcLineStatus::Offline;
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnNext(): [ ACLineStatus=%d ]",
                          status ? static_cast<int>(*status) : -1);
  return !onBattery;
}

void Wizard::showPages(bool welcome, bool acWarning, bool update, bool continuePage) {
  pages_.showWizardPage(wizard_page::kWelcome, welcome);
  pages_.showWizardPage(wizard_page::kAcWarning, acWarning);
  dialog_.page().show(update);
  pages_.showWizardPage(wizard_page::kContinue, continuePage);
}

void Wizard::startUpdate() {
  // Until the run has the update page busy, a second click on "Yes" must not
  // end the program; the run and the completion message enable them again.
  view_.enableControl(control::kNext, false);
  view_.enableControl(control::kExit, false);
  dialog_.OnFlash();
}

}  // namespace app
