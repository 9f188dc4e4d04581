#include "app/wizard/wizard.h"

#include "diag/trace.h"
#include "platform/power/power_status.h"

namespace app {

Wizard::Wizard(MainDialog& dialog, MainWindowView& view) : dialog_(dialog), view_(view) {}

void Wizard::OnInitDialog() {
  pageIndex_ = 0;
  endUserMode_ = dialog_.settings().setting.wizard != 0;
  if (endUserMode_) showPage(WizardPage::Welcome);
}

void Wizard::OnNext() {
  if (pageIndex_ == 1 && !PowerCheckPasses()) {
    view_.showMessage({kPowerMessageCaption, kPowerMessage, MessageIcon::None, MessageButtons::Ok});
    pageIndex_ = -1;
    SetButtonLabels(view_, ButtonLabels::NextExit);
  }
  switch (pageIndex_) {
    case -1:
      showPage(WizardPage::Welcome);
      pageIndex_ = 0;
      break;
    case 0:
      showPage(WizardPage::AcWarning);
      pageIndex_ = 1;
      break;
    case 1:
      showPage(WizardPage::Continue);
      SetButtonLabels(view_, ButtonLabels::YesNo);
      pageIndex_ = 2;
      break;
    case 2:
      showPage(WizardPage::Update);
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

void Wizard::showPage(WizardPage page) {
  view_.showWizardPage(page);
  dialog_.page().show(page == WizardPage::Update);
}

void Wizard::startUpdate() {
  // Until the run has the update page busy, a second click on "Yes" must not
  // end the program; the run and the completion message enable them again.
  dialog_.enableWizardButtons(false);
  dialog_.OnFlash();
}

}  // namespace app
