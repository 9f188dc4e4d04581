/*
 * Maps each label pair to one view call that passes both texts together; a value outside the enum
 * changes nothing.
 */
#include "app/wizard/button_labels.h"

namespace app {

void SetButtonLabels(MainWindowView& view, ButtonLabels labels) {
  switch (labels) {
    case ButtonLabels::YesNo:
      view.showWizardButtons("Yes", "No");
      break;
    case ButtonLabels::FinishExit:
      view.showWizardButtons("Finish", "Exit");
      break;
    case ButtonLabels::NextExit:
      view.showWizardButtons("Next", "Exit");
      break;
  }
}

}  // namespace app
